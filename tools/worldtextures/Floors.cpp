// The floor pictures, one tile each, tiling with their neighbours:
// 0 lawn, 1 meadow with clover, 2 packed farmyard dirt, 3 a dirt track with
// wheel ruts running along the picture's height, 4 a ploughed field with
// seedlings, 5 straw-strewn ground, 6 the barn's rough plank floor and
// 7 the farmhouse's varnished floorboards.

#include "Textures.h"

#include "Noise.h"

#include <cmath>

namespace {

constexpr int S = floorSize;

Image tile(const Paint& paint)
{
    Image image(S, S);
    Canvas(image).fill(paint);
    return image;
}

// Noise over the tile, with features of about cell pixels (cell divides S).
float noise(float x, float y, float cell, unsigned seed, int octaves = 4)
{
    return fractalNoise(x / cell, y / cell, int(S / cell), int(S / cell), octaves, seed);
}

Rgba grassColour(float x, float y, unsigned seed, Rgba dark, Rgba light)
{
    const float patches = noise(x, y, 32, seed);
    const float blades = valueNoise(x / 2.0f, y / 4.0f, S / 2, S / 4, seed + 1);
    const float fine = latticeHash(int(x), int(y), seed + 2);
    Rgba c = mix(dark, light, patches * 0.7f + blades * 0.3f);
    c = shade(c, 0.85f + fine * 0.3f);
    if (fine > 0.985f)
        c = mix(c, Rgba{190, 180, 90, 255}, 0.6f);
    return c;
}

// Short blades of grass stroked over the ground.
void strokeBlades(const Canvas& canvas, int count, Rgba colour, unsigned seed)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const float x = rng.range(0, S), y = rng.range(0, S);
        const float length = rng.range(2.0f, 5.0f), lean = rng.range(-1.5f, 1.5f);
        const Rgba c = shade(colour, rng.range(0.8f, 1.25f));
        drawTiled(S, S, [&](float dx, float dy) {
            strokeLine(canvas, x + dx, y + dy, x + dx + lean, y + dy - length, 0.8f, c);
        });
    }
}

Image lawn()
{
    Image image = tile([](float x, float y) { return grassColour(x, y, 11, Rgba{46, 92, 34, 255}, Rgba{96, 150, 60, 255}); });
    strokeBlades(Canvas(image), 700, Rgba{80, 140, 56, 255}, 12);
    return image;
}

Image meadow()
{
    Image image = tile([](float x, float y) { return grassColour(x, y, 21, Rgba{34, 72, 30, 255}, Rgba{80, 124, 50, 255}); });
    const Canvas canvas(image);
    strokeBlades(canvas, 900, Rgba{70, 120, 46, 255}, 22);
    Rng rng(23);
    for (int i = 0; i < 26; ++i) {
        const float x = rng.range(0, S), y = rng.range(0, S);
        const bool flower = i % 3 == 0;
        drawTiled(S, S, [&](float dx, float dy) {
            if (flower) {
                for (int petal = 0; petal < 5; ++petal) {
                    const float a = petal * 1.2566f;
                    fillCircle(canvas, x + dx + std::cos(a) * 1.6f, y + dy + std::sin(a) * 1.6f, 1.1f, Rgba{240, 240, 230, 255});
                }
                fillCircle(canvas, x + dx, y + dy, 0.9f, Rgba{240, 200, 60, 255});
            } else {
                for (int leaf = 0; leaf < 3; ++leaf) {
                    const float a = leaf * 2.094f + 0.4f;
                    fillCircle(canvas, x + dx + std::cos(a) * 1.7f, y + dy + std::sin(a) * 1.7f, 1.6f, Rgba{60, 130, 50, 255});
                }
            }
        });
    }
    return image;
}

Rgba dirtColour(float x, float y, unsigned seed)
{
    const float n = noise(x, y, 32, seed);
    const float grit = latticeHash(int(x), int(y), seed + 1);
    Rgba c = mix(Rgba{96, 70, 46, 255}, Rgba{150, 116, 80, 255}, n);
    c = shade(c, 0.88f + grit * 0.24f);
    // Pebbles: small cells that catch the light.
    const Cells pebbles = cellNoise(x / 8.0f, y / 8.0f, S / 8, S / 8, seed + 2);
    if (pebbles.nearest < 0.16f && (pebbles.cell & 3) == 0)
        c = mix(c, Rgba{170, 160, 150, 255}, 0.8f - pebbles.nearest * 3.0f);
    return c;
}

Image farmyard()
{
    Image image = tile([](float x, float y) {
        Rgba c = dirtColour(x, y, 31);
        // Fine cracks where the ground has dried out.
        const Cells cracks = cellNoise(x / 32.0f, y / 32.0f, S / 32, S / 32, 34);
        const float dry = noise(x, y, 64, 35, 2);
        if (dry > 0.55f && cracks.second - cracks.nearest < 0.02f)
            c = shade(c, 0.72f);
        return c;
    });
    return image;
}

Image track()
{
    return tile([](float x, float y) {
        Rgba c = dirtColour(x, y, 41);
        // Two ruts along the picture's height, pressed darker and smoother,
        // with the tread of the tyres across them.
        for (float centre : {34.0f, 94.0f}) {
            const float d = std::abs(x - centre) / 11.0f;
            if (d < 1.0f) {
                const float depth = 1.0f - d * d;
                c = shade(c, 1.0f - 0.35f * depth);
                const float tread = std::fmod(y + std::abs(x - centre) * 0.8f, 8.0f);
                if (tread < 2.0f && d < 0.8f)
                    c = shade(c, 0.82f);
            }
        }
        // A strip of grass along the hump between the ruts.
        const float hump = std::abs(x - 64.0f) / 12.0f;
        const float grassy = noise(x, y, 8, 43, 3);
        if (hump < 1.0f && grassy > 0.35f + hump * 0.4f)
            c = mix(c, grassColour(x, y, 44, Rgba{50, 90, 36, 255}, Rgba{90, 140, 60, 255}), 0.8f);
        return c;
    });
}

Image ploughed()
{
    Image image = tile([](float x, float y) {
        // Eight furrows across the tile: ridges lit on their upper side.
        const float phase = std::fmod(y, 16.0f) / 16.0f;
        const float ridge = std::sin(phase * 6.2831853f);
        const float n = noise(x, y, 16, 51);
        Rgba c = mix(Rgba{70, 46, 30, 255}, Rgba{124, 88, 58, 255}, 0.5f + 0.35f * ridge + (n - 0.5f) * 0.4f);
        return shade(c, 0.9f + 0.2f * latticeHash(int(x), int(y), 52));
    });
    const Canvas canvas(image);
    Rng rng(53);
    // Seedlings along the crest of every ridge.
    for (int row = 0; row < S / 16; ++row)
        for (float x = rng.range(0, 6); x < S; x += rng.range(7, 11)) {
            const float y = row * 16.0f + 4.0f;
            drawTiled(S, S, [&](float dx, float dy) {
                const float px = x + dx, py = y + dy;
                strokeLine(canvas, px, py + 1, px, py - 2, 0.9f, Rgba{70, 140, 50, 255});
                fillEllipse(canvas, px - 1.6f, py - 2.5f, 1.7f, 0.9f, solid(Rgba{96, 170, 60, 255}));
                fillEllipse(canvas, px + 1.6f, py - 2.5f, 1.7f, 0.9f, solid(Rgba{96, 170, 60, 255}));
            });
        }
    return image;
}

// Loose straw: short golden stalks scattered in every direction.
void scatterStraw(const Canvas& canvas, int count, unsigned seed)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const float x = rng.range(0, S), y = rng.range(0, S);
        const float angle = rng.range(0, 3.14159f), length = rng.range(4.0f, 11.0f);
        const float ex = x + std::cos(angle) * length, ey = y + std::sin(angle) * length;
        const Rgba c = mix(Rgba{190, 150, 70, 255}, Rgba{236, 210, 130, 255}, rng.uniform());
        drawTiled(S, S, [&](float dx, float dy) { strokeLine(canvas, x + dx, y + dy, ex + dx, ey + dy, 1.0f, c); });
    }
}

Image strawGround()
{
    Image image = tile([](float x, float y) { return shade(dirtColour(x, y, 61), 0.85f); });
    scatterStraw(Canvas(image), 420, 62);
    return image;
}

// Boards running along the picture's height, boardWidth wide, each cut in
// two at its own height (the pieces half a tile long); seams dark, grain
// along the boards, and nail heads beside the cuts where nailed.
Image planks(int boardWidth, Rgba base, float tintRange, unsigned seed, bool nailed)
{
    return tile([=](float x, float y) {
        const int board = int(x) / boardWidth;
        const float within = x - board * boardWidth;
        const float cut = latticeHash(board, 0, seed) * S;
        // Position along the board from its first cut, 0..S.
        const float along = std::fmod(y - cut + 2 * S, float(S));
        const int piece = along < S / 2.0f ? 0 : 1;
        const float fromCut = std::fmod(along, S / 2.0f);
        const float toCut = std::min(fromCut, S / 2.0f - fromCut);
        const float tint = 1.0f + (latticeHash(board, piece, seed + 1) - 0.5f) * tintRange;
        Rgba c = woodGrain(x, y + board * 37.0f, shade(base, tint), seed + 2, S, S);
        if (within < 1.2f || toCut < 0.8f)
            c = shade(c, 0.45f);
        else if (within < 2.2f)
            c = shade(c, 0.8f);
        if (nailed && std::abs(toCut - 5.0f) < 1.3f)
            for (float nx : {5.0f, boardWidth - 5.0f})
                if (std::hypot(within - nx, toCut - 5.0f) < 1.3f)
                    c = Rgba{60, 56, 54, 255};
        return c;
    });
}

}  // namespace

std::vector<Image> makeFloors()
{
    std::vector<Image> floors;
    floors.push_back(lawn());
    floors.push_back(meadow());
    floors.push_back(farmyard());
    floors.push_back(track());
    floors.push_back(ploughed());
    floors.push_back(strawGround());
    Image barnFloor = planks(32, Rgba{132, 104, 74, 255}, 0.3f, 71, true);
    scatterStraw(Canvas(barnFloor), 60, 72);
    floors.push_back(std::move(barnFloor));
    floors.push_back(planks(16, Rgba{164, 104, 58, 255}, 0.22f, 81, false));
    return floors;
}

// The wall pictures, one tile wide, ground at the bottom, tiling side by
// side: 0 red barn boards, 1 the barn's sliding door, 2 white clapboard
// siding, 3 siding with a lit window, 4 siding with the farmhouse door,
// 5 fieldstone, 6 corrugated metal, 7 corrugated metal with the shed's plank
// door, 8 a rail fence before a hedge, 9 stacked hay bales
// and 10 red brick.

#include "Textures.h"

#include "Noise.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int W = wallWidth, H = wallHeight;

Image wall(const Paint& paint)
{
    Image image(W, H);
    Canvas(image).fill(paint);
    return image;
}

float noise(float x, float y, float cell, unsigned seed, int octaves = 4)
{
    return fractalNoise(x / cell, y / cell, int(W / cell), int(H / cell), octaves, seed);
}

// Dirt splashed up from the ground over the lowest part of a wall.
Rgba grime(Rgba c, float x, float y, unsigned seed)
{
    const float rise = (y - (H - 40.0f)) / 40.0f + (noise(x, y, 16, seed) - 0.5f) * 0.8f;
    return rise > 0 ? mix(c, Rgba{70, 56, 40, 255}, std::min(rise, 1.0f) * 0.55f) : c;
}

// Board and batten: vertical boards with narrow battens over their joints.
Rgba barnBoards(float x, float y)
{
    const float u = std::fmod(x, 32.0f);
    const int board = int(x / 16.0f);
    Rgba paint = shade(Rgba{160, 40, 34, 255}, 0.9f + 0.2f * latticeHash(board, 0, 3));
    // The paint wears off in patches to the grey wood below.
    const float wear = noise(x, y, 16, 4);
    Rgba c = wear > 0.7f ? woodGrain(x, y, Rgba{130, 120, 108, 255}, 5, W, H) : woodGrain(x, y, paint, 6, W, H);
    if (std::fmod(x, 16.0f) < 1.0f)
        c = shade(c, 0.5f);
    if (u < 3.0f || u > 29.0f) {
        // The batten stands out: lit on its left, shadowed on its right.
        c = shade(Rgba{170, 44, 38, 255}, u < 3.0f ? 1.0f + u * 0.05f : 0.8f);
        if (u > 2.0f && u < 3.0f)
            c = shade(c, 0.6f);
    }
    if (y < 10)
        c = shade(c, 0.5f + y * 0.05f);
    return grime(c, x, y, 7);
}

void strokeBrace(const Canvas& canvas, float ax, float ay, float bx, float by, float width, Rgba colour)
{
    strokeLine(canvas, ax, ay, bx, by, width + 2, shade(colour, 0.5f));
    strokeLine(canvas, ax, ay, bx, by, width, colour);
}

Image barnDoor()
{
    Image image = wall(barnBoards);
    const Canvas canvas(image);
    // The rail the door hangs from, with its two rollers.
    fillRect(canvas, 0, 30, W, 38, Rgba{70, 70, 76, 255});
    strokeLine(canvas, 0, 31, W, 31, 1.0f, Rgba{150, 150, 160, 255});
    for (float x : {26.0f, 102.0f})
        fillCircle(canvas, x, 40, 5, Rgba{50, 50, 56, 255});
    const float x0 = 10, x1 = 118, y0 = 42, y1 = H;
    fillRect(canvas, x0, y0, x1, y1, [](float x, float y) { return shade(barnBoards(x + 8, y), 0.9f); });
    const Rgba white{226, 226, 218, 255};
    const float t = 7;
    strokeBrace(canvas, x0 + t / 2, y0 + t / 2, x1 - t / 2, y0 + t / 2, t, white);
    strokeBrace(canvas, x0 + t / 2, y0, x0 + t / 2, y1, t, white);
    strokeBrace(canvas, x1 - t / 2, y0, x1 - t / 2, y1, t, white);
    strokeBrace(canvas, x0, (y0 + y1) / 2, x1, (y0 + y1) / 2, t, white);
    strokeBrace(canvas, x0 + t, y0 + t, x1 - t, (y0 + y1) / 2 - t / 2, t, white);
    strokeBrace(canvas, x1 - t, y0 + t, x0 + t, (y0 + y1) / 2 - t / 2, t, white);
    strokeBrace(canvas, x0 + t, (y0 + y1) / 2 + t / 2, x1 - t, y1 - t, t, white);
    strokeBrace(canvas, x1 - t, (y0 + y1) / 2 + t / 2, x0 + t, y1 - t, t, white);
    strokeBrace(canvas, x0 + t / 2, y1 - t / 2, x1 - t / 2, y1 - t / 2, t, white);
    fillRoundRect(canvas, 96, 150, 104, 170, 2, solid(Rgba{60, 60, 66, 255}));
    return image;
}

// Lap siding: horizontal boards 16 pixels high, each shadowed under the lap
// of the board above; a concrete footing at the bottom.
Rgba siding(float x, float y)
{
    if (y > H - 16) {
        const float n = noise(x, y, 8, 12);
        return shade(Rgba{150, 148, 140, 255}, 0.8f + 0.3f * n);
    }
    const float v = std::fmod(y, 16.0f) / 16.0f;
    Rgba c = shade(Rgba{232, 228, 212, 255}, 0.78f + 0.22f * v);
    if (v < 0.08f)
        c = shade(c, 0.55f);
    c = shade(c, 0.94f + 0.08f * noise(x, y, 32, 13));
    return grime(c, x, y, 14);
}

Image window()
{
    Image image = wall(siding);
    const Canvas canvas(image);
    const float x0 = 36, x1 = 92, y0 = 70, y1 = 166;
    // Green shutters either side.
    for (float sx : {x0 - 24, x1 + 6})
        fillRect(canvas, sx, y0 - 4, sx + 18, y1 + 4, [](float x, float y) {
            const Rgba c{54, 104, 70, 255};
            return std::fmod(y, 8.0f) < 1.5f ? shade(c, 0.6f) : shade(c, 0.9f + 0.1f * std::sin(x));
        });
    fillRect(canvas, x0 - 6, y0 - 6, x1 + 6, y1 + 6, Rgba{240, 240, 236, 255});
    // Lamp light behind the glass, brightest low in the room.
    fillRect(canvas, x0, y0, x1, y1, linearGradient(0, y0, 0, y1, {{0.0f, Rgba{255, 220, 140, 255}}, {1.0f, Rgba{255, 170, 70, 255}}}));
    fillRect(canvas, x0, y0, x0 + 14, y1, Rgba{170, 60, 50, 220});
    fillRect(canvas, x1 - 14, y0, x1, y1, Rgba{170, 60, 50, 220});
    strokeLine(canvas, (x0 + x1) / 2, y0, (x0 + x1) / 2, y1, 4, Rgba{240, 240, 236, 255});
    strokeLine(canvas, x0, (y0 + y1) / 2, x1, (y0 + y1) / 2, 4, Rgba{240, 240, 236, 255});
    fillRect(canvas, x0 - 10, y1 + 6, x1 + 10, y1 + 12, Rgba{210, 210, 204, 255});
    return image;
}

Image houseDoor()
{
    Image image = wall(siding);
    const Canvas canvas(image);
    const float x0 = 32, x1 = 96, y0 = 64, y1 = H - 16;
    fillRect(canvas, x0 - 7, y0 - 7, x1 + 7, y1, Rgba{236, 236, 230, 255});
    fillRect(canvas, x0, y0, x1, y1, [](float x, float y) { return woodGrain(x, y, Rgba{124, 70, 40, 255}, 21, W, H); });
    // Four sunk panels and a small lit window at the top.
    for (const auto& [px0, py0, px1, py1] :
         std::vector<std::array<float, 4>>{{38, 110, 60, 160}, {68, 110, 90, 160}, {38, 168, 60, 226}, {68, 168, 90, 226}}) {
        fillRect(canvas, px0, py0, px1, py1, [](float x, float y) { return woodGrain(x, y, Rgba{104, 58, 32, 255}, 22, W, H); });
        strokeLine(canvas, px0, py0, px1, py0, 1.5f, Rgba{60, 32, 18, 255});
        strokeLine(canvas, px0, py0, px0, py1, 1.5f, Rgba{60, 32, 18, 255});
    }
    fillRect(canvas, 42, 74, 86, 100, linearGradient(0, 74, 0, 100, {{0.0f, Rgba{255, 224, 150, 255}}, {1.0f, Rgba{250, 180, 80, 255}}}));
    strokeLine(canvas, 64, 74, 64, 100, 2.5f, Rgba{110, 62, 36, 255});
    fillCircle(canvas, 88, 170, 3.5f, Rgba{220, 180, 70, 255});
    fillCircle(canvas, 87, 169, 1.2f, Rgba{255, 240, 180, 255});
    return image;
}

Image fieldstone()
{
    return wall([](float x, float y) {
        const Cells c = cellNoise(x / 16.0f, y / 16.0f, W / 16, H / 16, 31);
        const float edge = c.second - c.nearest;
        const float hue = float(c.cell & 255) / 255.0f;
        Rgba stone = mix(Rgba{120, 116, 108, 255}, Rgba{150, 132, 110, 255}, hue);
        stone = shade(stone, 0.8f + 0.35f * noise(x, y, 8, 32) - c.nearest * 0.25f);
        if (edge < 0.12f)
            return shade(Rgba{90, 86, 80, 255}, 0.7f + edge * 2.0f);
        return grime(stone, x, y, 33);
    });
}

// Corrugated sheet: ribs every 8 pixels along the height, galvanised grey
// with rust running down from the seams and up from the ground.
Rgba corrugated(float x, float y)
{
    const float rib = std::sin(std::fmod(x, 8.0f) / 8.0f * 6.2831853f);
    Rgba c = shade(Rgba{168, 172, 178, 255}, 0.78f + 0.22f * rib);
    const float seamDistance = std::min(std::abs(y - 128.0f), std::min(y, H - y));
    const float rust = noise(x, y, 16, 41) + std::max(0.0f, 1.0f - seamDistance / 40.0f) * 0.35f +
                       std::max(0.0f, (y - (H - 60.0f)) / 60.0f) * 0.4f;
    if (rust > 0.72f)
        c = mix(c, shade(Rgba{150, 78, 36, 255}, 0.8f + 0.2f * rib), std::min(1.0f, (rust - 0.72f) * 4.0f));
    if (seamDistance < 1.5f)
        c = shade(c, 0.5f);
    if (std::abs(seamDistance - 5.0f) < 1.5f && std::fmod(x + 4.0f, 16.0f) < 2.5f)
        c = Rgba{90, 92, 98, 255};
    return c;
}

Image shedDoor()
{
    Image image = wall(corrugated);
    const Canvas canvas(image);
    const float x0 = 22, x1 = 106, y0 = 54, y1 = H;
    fillRect(canvas, x0 - 5, y0 - 5, x1 + 5, y1, Rgba{70, 58, 46, 255});
    fillRect(canvas, x0, y0, x1, y1, [](float x, float y) {
        Rgba c = woodGrain(x, y, Rgba{150, 122, 88, 255}, 51, W, H);
        return std::fmod(x - 22, 14.0f) < 1.2f ? shade(c, 0.5f) : c;
    });
    // The Z of the ledges and brace.
    const Rgba ledge{120, 96, 66, 255};
    fillRect(canvas, x0, y0 + 16, x1, y0 + 30, ledge);
    fillRect(canvas, x0, y1 - 40, x1, y1 - 26, ledge);
    strokeLine(canvas, x0 + 8, y1 - 40, x1 - 8, y0 + 30, 12, shade(ledge, 0.95f));
    for (float hy : {y0 + 23.0f, y1 - 33.0f}) {
        fillRoundRect(canvas, x0 - 6, hy - 4, x0 + 30, hy + 4, 3, solid(Rgba{40, 40, 44, 255}));
        fillCircle(canvas, x0 + 26, hy, 2, Rgba{120, 120, 126, 255});
    }
    fillCircle(canvas, x1 - 12, 150, 4, Rgba{50, 50, 56, 255});
    return image;
}

// A dark hedge grown up behind a fence. The fence is opaque: the game draws
// its walls blended but in one pass, so a clear gap would hide the walls
// drawn after it, and a fence stops the rednecks' eyes all the same.
Rgba hedge(float x, float y)
{
    const float leaves = noise(x, y, 6, 71, 3);
    const float clumps = noise(x, y, 40, 72, 2);
    return mix(Rgba{14, 30, 16, 255}, Rgba{46, 78, 38, 255}, leaves * 0.6f + clumps * 0.4f);
}

// Posts at both edges (half a post each, so that neighbouring walls meet in
// a whole one) and three rails before the hedge.
Image fence()
{
    Image image = wall(hedge);
    const Canvas canvas(image);
    const Rgba wood{150, 124, 92, 255};
    for (float y : {40.0f, 110.0f, 180.0f}) {
        fillRect(canvas, 0, y, W, y + 26, [y, wood](float px, float py) {
            Rgba c = woodGrain(py * 4.0f, px * 0.25f, wood, 61, W, H);
            if (py < y + 3)
                c = shade(c, 1.15f);
            if (py > y + 22)
                c = shade(c, 0.7f);
            return c;
        });
        fillRect(canvas, 0, y + 26, W, y + 30, Rgba{0, 0, 0, 70});
    }
    for (float cx : {0.0f, float(W)}) {
        fillRect(canvas, cx - 10, 6, cx + 10, H, [](float x, float y) { return woodGrain(x, y, Rgba{128, 104, 78, 255}, 62, W, H); });
        fillRect(canvas, cx - 10, 0, cx + 10, 8, Rgba{100, 82, 62, 255});
    }
    for (float y : {53.0f, 123.0f, 193.0f})
        for (float x : {5.0f, float(W) - 5})
            fillCircle(canvas, x, y, 1.6f, Rgba{60, 56, 54, 255});
    return image;
}

Image hayBales()
{
    // Two rows of bales offset by half a bale: 64 x 52 each, with twine.
    return wall([](float x, float y) {
        const int row = int(y / 52.0f);
        const float shift = row % 2 ? 32.0f : 0.0f;
        const float u = std::fmod(x + shift, 64.0f), v = std::fmod(y, 52.0f);
        const float straw = valueNoise(x / 2.0f, y / 8.0f, W / 2, H / 8, 71) * 0.6f + latticeHash(int(x), int(y / 2), 72) * 0.4f;
        Rgba c = mix(Rgba{176, 140, 70, 255}, Rgba{236, 206, 120, 255}, straw);
        const float edge = std::min(std::min(u, 64 - u), std::min(v, 52 - v));
        if (edge < 6)
            c = shade(c, 0.55f + edge * 0.075f);
        if (std::abs(u - 18) < 1.2f || std::abs(u - 46) < 1.2f)
            c = Rgba{190, 80, 50, 255};
        if (y > H - 20)
            c = shade(c, 0.9f);
        return c;
    });
}

Image brick()
{
    // Running bond: bricks of 32 x 16 with their mortar.
    return wall([](float x, float y) {
        const int row = int(y / 16.0f);
        const float shift = row % 2 ? 16.0f : 0.0f;
        const float u = std::fmod(x + shift, 32.0f), v = std::fmod(y, 16.0f);
        const int column = int((x + shift) / 32.0f) % (W / 32);
        if (u < 2.0f || v < 2.0f)
            return shade(Rgba{176, 170, 160, 255}, 0.8f + 0.25f * latticeHash(int(x), int(y), 81));
        const float tint = latticeHash(column, row, 82);
        Rgba c = mix(Rgba{140, 56, 40, 255}, Rgba{176, 86, 60, 255}, tint);
        c = shade(c, 0.86f + 0.2f * noise(x, y, 8, 83) + 0.06f * latticeHash(int(x), int(y), 84));
        return grime(c, x, y, 85);
    });
}

}  // namespace

std::vector<Image> makeWalls()
{
    std::vector<Image> walls;
    walls.push_back(wall(barnBoards));
    walls.push_back(barnDoor());
    walls.push_back(wall(siding));
    walls.push_back(window());
    walls.push_back(houseDoor());
    walls.push_back(fieldstone());
    walls.push_back(wall(corrugated));
    walls.push_back(shedDoor());
    walls.push_back(fence());
    walls.push_back(hayBales());
    walls.push_back(brick());
    return walls;
}

// The roof pictures, laid on from above one per tile and tiling: 0 asphalt
// shingles for the farmhouse, 1 corrugated metal for the barn and the shed.

#include "Textures.h"

#include "Noise.h"

#include <cmath>

namespace {

constexpr int S = roofSize;

Image roof(const Paint& paint)
{
    Image image(S, S);
    Canvas(image).fill(paint);
    return image;
}

// Three-tab shingles: eight courses of 16 pixels, tabs 32 wide, each course
// shifted by half a tab and shadowed along its lower edge.
Rgba shingles(float x, float y)
{
    const int course = int(y / 16.0f);
    const float shift = course % 2 ? 16.0f : 0.0f;
    const float u = std::fmod(x + shift, 32.0f), v = std::fmod(y, 16.0f) / 16.0f;
    const int tab = int((x + shift) / 32.0f) % (S / 32);
    Rgba c = shade(Rgba{96, 88, 84, 255}, 0.8f + 0.35f * latticeHash(tab, course, 91));
    const float granules = latticeHash(int(x), int(y), 92);
    c = shade(c, 0.85f + granules * 0.3f);
    c = shade(c, 0.75f + 0.3f * v);
    if (v > 0.9f || u < 1.2f)
        c = shade(c, 0.45f);
    const float moss = fractalNoise(x / 32.0f, y / 32.0f, S / 32, S / 32, 3, 93);
    if (moss > 0.68f)
        c = mix(c, Rgba{70, 96, 50, 255}, (moss - 0.68f) * 2.5f);
    return c;
}

Rgba metalRoof(float x, float y)
{
    const float rib = std::sin(std::fmod(x, 16.0f) / 16.0f * 6.2831853f);
    Rgba c = shade(Rgba{150, 156, 164, 255}, 0.72f + 0.28f * rib);
    const float rust = fractalNoise(x / 16.0f, y / 16.0f, S / 16, S / 16, 4, 101);
    if (rust > 0.62f)
        c = mix(c, shade(Rgba{150, 76, 34, 255}, 0.8f + 0.2f * rib), std::min(1.0f, (rust - 0.62f) * 3.0f));
    // The overlap of the sheets along the tile's edge, with its screws.
    if (y < 2.0f)
        c = shade(c, 0.55f);
    if (std::abs(y - 6.0f) < 1.6f && std::abs(std::fmod(x, 16.0f) - 4.0f) < 1.6f)
        c = Rgba{70, 72, 78, 255};
    return c;
}

}  // namespace

std::vector<Image> makeRoofs()
{
    std::vector<Image> roofs;
    roofs.push_back(roof(shingles));
    roofs.push_back(roof(metalRoof));
    return roofs;
}

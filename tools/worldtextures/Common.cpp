/*
 * Repeats a drawing so that what crosses one tile edge reappears at the opposite one, and colours
 * wood with grain along y.
 */
#include "Textures.h"

#include "Noise.h"

#include <cmath>

void drawTiled(float periodX, float periodY, const std::function<void(float dx, float dy)>& draw)
{
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i)
            draw(i * periodX, j * periodY);
}

Rgba woodGrain(float x, float y, Rgba base, unsigned seed, int tileWidth, int tileHeight)
{
    // The width must be a multiple of 16 and the height of 32, or truncated periods leave a seam.
    const float warp = fractalNoise(x / 16.0f, y / 32.0f, tileWidth / 16, tileHeight / 32, 3, seed) * 6.0f;
    // About one streak every 3.7 pixels, a whole number of them across the tile.
    const float frequency = 6.2831853f * std::round(tileWidth / 3.7f) / tileWidth;
    const float streak = 0.5f + 0.5f * std::sin((x + warp) * frequency);
    // Sampling y sixteen times coarser than x stretches the fibres lengthwise.
    const float fibre = valueNoise(x, y / 16.0f, tileWidth, tileHeight / 16, seed + 3);
    return shade(base, 0.82f + 0.12f * streak + 0.14f * fibre);
}

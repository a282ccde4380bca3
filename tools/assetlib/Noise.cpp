/*
 * Turns seeds and whole-number lattice points into repeatable pseudo-random values. Rng steps a
 * 64-bit state, so its results depend on the order of calls, while the noise functions keep no
 * state and depend only on their arguments. They hash lattice points wrapped into the period,
 * which makes the pattern repeat without a seam.
 */
#include "Noise.h"

#include <cmath>

namespace {

std::uint32_t mixBits(std::uint32_t h)
{
    h ^= h >> 16;
    h *= 0x7feb352dU;
    h ^= h >> 15;
    h *= 0x846ca68bU;
    h ^= h >> 16;
    return h;
}

// The % operator keeps the sign of value, so -1 with period 4 gives -1 and is moved to 3. A period
// of zero or less turns repetition off.
int wrap(int value, int period)
{
    if (period <= 0)
        return value;
    const int r = value % period;
    return r < 0 ? r + period : r;
}

std::uint32_t latticeBits(int x, int y, std::uint32_t seed)
{
    return mixBits(std::uint32_t(x) * 0x9e3779b1U ^ mixBits(std::uint32_t(y) * 0x85ebca77U ^ seed));
}

// The slope is zero at 0 and 1, so neighbouring cells join without a crease.
float smooth(float t)
{
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

Rng::Rng(std::uint64_t seed) : state(seed * 6364136223846793005ULL + 1442695040888963407ULL)
{
    next();
}

std::uint32_t Rng::next()
{
    // PCG-XSH-RR: 64-bit state, 32-bit output.
    const std::uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const std::uint32_t shifted = std::uint32_t(((old >> 18u) ^ old) >> 27u);
    const std::uint32_t rotation = std::uint32_t(old >> 59u);
    // The mask keeps the left shift at 0 instead of 32, which would be undefined, when rotation is
    // 0.
    return (shifted >> rotation) | (shifted << ((32u - rotation) & 31u));
}

float Rng::uniform()
{
    // A float holds 24 bits exactly, so the largest result is 16777215 / 16777216, still below 1.
    return float(next() >> 8) / 16777216.0f;
}

float Rng::range(float low, float high)
{
    return low + (high - low) * uniform();
}

float latticeHash(int x, int y, std::uint32_t seed)
{
    return float(latticeBits(x, y, seed) >> 8) / 16777216.0f;
}

float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int x0 = int(fx), y0 = int(fy);
    const float tx = smooth(x - fx), ty = smooth(y - fy);
    // Wrapping comes after the offset: with period 4, cell 3 takes its right corners from column
    // 0.
    auto at = [&](int dx, int dy) { return latticeHash(wrap(x0 + dx, periodX), wrap(y0 + dy, periodY), seed); };
    const float top = at(0, 0) + (at(1, 0) - at(0, 0)) * tx;
    const float bottom = at(0, 1) + (at(1, 1) - at(0, 1)) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int periodX, int periodY, int octaves, std::uint32_t seed)
{
    float sum = 0, weight = 1, total = 0, frequency = 1;
    for (int i = 0; i < octaves; ++i) {
        sum += weight * valueNoise(x * frequency, y * frequency, periodX * int(frequency), periodY * int(frequency),
                                   seed + std::uint32_t(i) * 1013U);
        // Dividing by the summed weights keeps the range: three octaves give 1 + 0.5 + 0.25 =
        // 1.75.
        total += weight;
        weight *= 0.5f;
        frequency *= 2.0f;
    }
    return sum / total;
}

Cells cellNoise(float x, float y, int periodX, int periodY, std::uint32_t seed)
{
    const int cx = int(std::floor(x)), cy = int(std::floor(y));
    Cells result{1e9f, 1e9f, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int gx = wrap(cx + dx, periodX), gy = wrap(cy + dy, periodY);
            // The hash uses the wrapped cell but the position the unwrapped one, so distances stay
            // right across the seam.
            const float px = float(cx + dx) + latticeHash(gx, gy, seed);
            const float py = float(cy + dy) + latticeHash(gx, gy, seed ^ 0x5bd1e995U);
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < result.nearest) {
                // The old nearest point becomes the second before it is overwritten.
                result.second = result.nearest;
                result.nearest = d;
                result.cell = latticeBits(gx, gy, seed ^ 0x27d4eb2dU);
            } else if (d < result.second) {
                result.second = d;
            }
        }
    return result;
}

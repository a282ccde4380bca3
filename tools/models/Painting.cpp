/*
 * Computes colours, repeatable noise and filled shapes, and sets them pixel by pixel in an image.
 * The noise is layered: an integer hash gives a value at each lattice point, value noise blends
 * four of them, fractal noise sums octaves of that, and the noisy fill turns the sum into
 * brightness. No state is kept between calls, so a picture depends on the arguments and on the
 * order of the calls, later ones painting over earlier ones.
 */
#include "Painting.h"

#include <algorithm>
#include <cmath>

namespace {

// Clamping comes before rounding: the largest sum is 255.5, which truncates to 255 instead of
// wrapping to 0.
std::uint8_t channel(double v) { return std::uint8_t(std::clamp(v, 0.0, 255.0) + 0.5); }

// The slope is zero at t = 0 and t = 1, so neighbouring noise cells join without a crease.
double smooth(double t) { return t * t * (3 - 2 * t); }

// The % operator keeps the sign of v, hence the second step: for v = -1 and period 4 it gives -1,
// then 3.
int wrap(int v, int period) { return period > 0 ? ((v % period) + period) % period : v; }

}  // namespace

Rgba rgb(int r, int g, int b) { return Rgba{std::uint8_t(r), std::uint8_t(g), std::uint8_t(b), 255}; }

Rgba scaled(Rgba c, double f) { return Rgba{channel(c.r * f), channel(c.g * f), channel(c.b * f), c.a}; }

Rgba mixed(Rgba a, Rgba b, double t)
{
    return Rgba{channel(a.r + (b.r - a.r) * t), channel(a.g + (b.g - a.g) * t), channel(a.b + (b.b - a.b) * t),
                channel(a.a + (b.a - a.a) * t)};
}

double hashUnit(int x, int y, int seed)
{
    // Unsigned arithmetic wraps by definition, which keeps the result the same everywhere.
    std::uint32_t h = std::uint32_t(x) * 0x8da6b343u ^ std::uint32_t(y) * 0xd8163841u ^ std::uint32_t(seed) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (h & 0xffffffu) / double(0xffffff);
}

double valueNoise(double x, double y, int seed, int periodX)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = smooth(x - x0), fy = smooth(y - y0);
    // Only x wraps. With period 4, x = 3.5 blends columns 3 and 0, which closes the seam.
    const auto corner = [&](int dx, int dy) { return hashUnit(wrap(x0 + dx, periodX), y0 + dy, seed); };
    const double top = corner(0, 0) + (corner(1, 0) - corner(0, 0)) * fx;
    const double bottom = corner(0, 1) + (corner(1, 1) - corner(0, 1)) * fx;
    return top + (bottom - top) * fy;
}

double fractalNoise(double x, double y, int seed, int octaves, int periodX)
{
    double sum = 0, weight = 1, total = 0, scale = 1;
    for (int o = 0; o < octaves; ++o) {
        // The period grows with the scale: a period of 4 becomes 8 in the second octave, whose
        // coordinates run twice as fast, so both repeat at the same x.
        sum += weight * valueNoise(x * scale, y * scale, seed + 17 * o, periodX * int(scale));
        total += weight;
        weight /= 2;
        scale *= 2;
    }
    return sum / total;
}

void fillNoisy(Image& image, const PixelRect& r, Rgba base, double amount, double featurePixels, int seed)
{
    // A whole number of features must fit the width for the noise to repeat: width 50 and size 8
    // give 6 features of about 8.3 pixels. At least 1, since 0 would turn the repetition off.
    const int period = std::max(1, int(std::lround(r.w / featurePixels)));
    const double step = double(period) / r.w;
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x) {
            const double n = fractalNoise((x - r.x) * step, (y - r.y) / featurePixels, seed, 3, period);
            image.set(x, y, scaled(base, 1 + amount * (2 * n - 1)));
        }
}

void fillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour)
{
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1)
                image.set(x, y, colour);
        }
}

void drawLine(Image& image, double x0, double y0, double x1, double y1, double width, Rgba colour)
{
    const double r = width / 2;
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = int(std::floor(std::min(y0, y1) - r)); y <= int(std::ceil(std::max(y0, y1) + r)); ++y)
        for (int x = int(std::floor(std::min(x0, x1) - r)); x <= int(std::ceil(std::max(x0, x1) + r)); ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Clamping t to the segment is what rounds the ends. A line of zero length takes t = 0
            // and becomes a disc.
            const double t = len2 > 0 ? std::clamp(((px - x0) * dx + (py - y0) * dy) / len2, 0.0, 1.0) : 0.0;
            const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
            if (ex * ex + ey * ey <= r * r)
                image.set(x, y, colour);
        }
}

void shadeRect(Image& image, const PixelRect& r, double f)
{
    for (int y = r.y; y < r.y + r.h; ++y)
        for (int x = r.x; x < r.x + r.w; ++x)
            image.set(x, y, scaled(image.get(x, y), f));
}

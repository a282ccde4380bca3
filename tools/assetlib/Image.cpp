/*
 * Stores and edits an image as four bytes a pixel, red, green, blue and alpha, row after row from
 * the top. blend and fillRect both write through set, which drops positions outside the image,
 * while get gives transparent black there, so callers may draw past the edges.
 */
#include "Image.h"

#include <algorithm>

Image::Image(int width, int height, Rgba fill)
    : w(std::max(width, 0)), h(std::max(height, 0)), data(std::size_t(w) * std::size_t(h) * 4)
{
    fillRect(0, 0, w, h, fill);
}

Rgba Image::get(int x, int y) const
{
    if (!contains(x, y))
        return Rgba{0, 0, 0, 0};
    const std::uint8_t* p = &data[(std::size_t(y) * w + x) * 4];
    return Rgba{p[0], p[1], p[2], p[3]};
}

void Image::set(int x, int y, Rgba colour)
{
    if (!contains(x, y))
        return;
    std::uint8_t* p = &data[(std::size_t(y) * w + x) * 4];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
    p[3] = colour.a;
}

void Image::blend(int x, int y, Rgba colour)
{
    if (!contains(x, y))
        return;
    const Rgba under = get(x, y);
    // In floating point: rounding the two weights separately in integers
    // could make a channel exceed 255 and wrap around.
    const float sa = colour.a / 255.0f;
    // The old pixel counts only through what the new one leaves uncovered. Alpha 128 over an
    // opaque pixel gives sa 0.502 and da 0.498, so 200 over 100 becomes 150.
    const float da = under.a / 255.0f * (1.0f - sa);
    const float outA = sa + da;
    // Both pixels are fully transparent here, and mix would divide by zero.
    if (outA <= 0.0f) {
        set(x, y, Rgba{0, 0, 0, 0});
        return;
    }
    auto mix = [&](int s, int d) {
        return std::uint8_t(std::min(255.0f, (s * sa + d * da) / outA + 0.5f));
    };
    set(x, y, Rgba{mix(colour.r, under.r), mix(colour.g, under.g), mix(colour.b, under.b),
                   std::uint8_t(std::min(255.0f, outA * 255.0f + 0.5f))});
}

void Image::fillRect(int x, int y, int width, int height, Rgba colour)
{
    // The ends are exclusive: x -2 with width 5 fills columns 0 to 2.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, w), y1 = std::min(y + height, h);
    for (int row = y0; row < y1; ++row)
        for (int col = x0; col < x1; ++col)
            set(col, row, colour);
}

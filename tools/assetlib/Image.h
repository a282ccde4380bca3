#ifndef KAVREL_TOOLS_IMAGE_H
#define KAVREL_TOOLS_IMAGE_H

// An RGBA image of 8 bits per channel, rows from the top, for the asset
// generators. Pixels outside the image are ignored on write and read as
// transparent black.

#include <cstdint>
#include <vector>

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

class Image {
public:
    Image(int width, int height, Rgba fill = Rgba{0, 0, 0, 0});

    int width() const { return w; }
    int height() const { return h; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }

    Rgba get(int x, int y) const;
    void set(int x, int y, Rgba colour);
    // Draws colour over the pixel with its alpha (source-over).
    void blend(int x, int y, Rgba colour);
    void fillRect(int x, int y, int width, int height, Rgba colour);

    const std::vector<std::uint8_t>& pixels() const { return data; }

private:
    int w;
    int h;
    std::vector<std::uint8_t> data;
};

#endif

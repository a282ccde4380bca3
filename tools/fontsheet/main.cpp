// Renders a monospaced TrueType face into the bitmap font sheet that the
// console library reads: one row of 256 glyph cells, glyph N at x = N * cell
// width, on exact magenta (255, 0, 255), which the library keys out.
//
//   kavrel_fontsheet <font.ttf> <sheet.bmp> <cell width> <cell height>
//
// Printable ASCII (32 to 126) is drawn; every other cell stays magenta. The
// library treats only exact magenta as transparent, so no pixel may blend
// toward it: each glyph is drawn in a light colour whose anti-aliased edge
// blends toward a fixed dark outline one pixel wide, and every other pixel is
// exact magenta. The outline also keeps the text readable over light pictures.

#include "Image.h"
#include "ImageFiles.h"
#include "Paint.h"
#include "Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int glyphCount = 256;
constexpr unsigned firstPrintable = 32, lastPrintable = 126;
const Rgba keyColour{255, 0, 255, 255};
const Rgba inkColour{240, 240, 232, 255};
const Rgba outlineColour{16, 16, 24, 255};

struct Extent {
    int above = 0;  // rows of ink above the baseline
    int below = 0;  // rows of ink below it
    float advance = 0;
};

Extent inkExtent(const Font& face, int pixelWidth, int pixelHeight)
{
    Extent extent;
    for (unsigned code = firstPrintable; code <= lastPrintable; ++code) {
        const Font::Glyph g = face.glyph(code, pixelWidth, pixelHeight);
        extent.advance = std::max(extent.advance, g.advance);
        if (g.coverage.height() == 0)
            continue;
        extent.above = std::max(extent.above, g.top);
        extent.below = std::max(extent.below, g.coverage.height() - g.top);
    }
    return extent;
}

struct Size {
    int pixelWidth, pixelHeight;
    Extent extent;
};

// The largest em whose ink fits the cell height with a row free above and
// below for the outline, then the widest em (at most a fifth wider than
// high) whose advance still fits the cell width.
Size chooseSize(const Font& face, int cellWidth, int cellHeight)
{
    int height = 4;
    while (height < 4 * cellHeight) {
        const Extent e = inkExtent(face, height + 1, height + 1);
        if (e.above + e.below > cellHeight - 2)
            break;
        ++height;
    }
    int width = height;
    while (width < height * 6 / 5 && inkExtent(face, width + 1, height).advance <= cellWidth)
        ++width;
    while (width > 4 && inkExtent(face, width, height).advance > cellWidth)
        --width;
    return Size{width, height, inkExtent(face, width, height)};
}

void drawGlyph(Image& sheet, const Font& face, const Size& size, unsigned code, int cellWidth, int cellHeight)
{
    const Font::Glyph g = face.glyph(code, size.pixelWidth, size.pixelHeight);
    const int cellX = int(code) * cellWidth;
    const int baseline = 1 + size.extent.above + (cellHeight - 2 - size.extent.above - size.extent.below) / 2;
    const int penX = cellX + int(std::floor((cellWidth - g.advance) * 0.5f));
    const int left = penX + g.left, top = baseline - g.top;
    Mask ink(cellWidth, cellHeight);
    for (int y = 0; y < g.coverage.height(); ++y)
        for (int x = 0; x < g.coverage.width(); ++x)
            ink.raise(left + x - cellX, top + y, g.coverage.at(x, y));
    const Mask ring = dilated(ink, 1);
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < cellWidth; ++x) {
            const float c = ink.at(x, y);
            if (c > 0.02f)
                sheet.set(cellX + x, y, mix(outlineColour, inkColour, std::min(1.0f, c * 1.15f)));
            else if (ring.at(x, y) > 0.3f)
                sheet.set(cellX + x, y, outlineColour);
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s <font.ttf> <sheet.bmp> <cell width> <cell height>\n", argv[0]);
        return 2;
    }
    const int cellWidth = std::atoi(argv[3]), cellHeight = std::atoi(argv[4]);
    if (cellWidth < 4 || cellHeight < 6) {
        std::fprintf(stderr, "cell of %s x %s is too small\n", argv[3], argv[4]);
        return 2;
    }
    const Font face(argv[1]);
    if (!face.valid())
        return 1;
    const Size size = chooseSize(face, cellWidth, cellHeight);
    Image sheet(glyphCount * cellWidth, cellHeight, keyColour);
    for (unsigned code = firstPrintable + 1; code <= lastPrintable; ++code)
        drawGlyph(sheet, face, size, code, cellWidth, cellHeight);
    return writeBmp(argv[2], sheet) ? 0 : 1;
}

/*
 * Turns UTF-8 strings into painted text by way of FreeType. Strings are decoded to code points,
 * glyphs are rendered at a whole pixel size, and a line's width is the sum of advances and
 * kerning; measuring and drawing share these steps, so alignment, fitting and wrapping agree with
 * what is painted. Callers work in design units, and the canvas scales convert to pixels and back.
 * The two faces are opened once and shared by all calls, each of which sets the pixel size it
 * needs.
 */
#include "Text.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Starts FreeType on the first call and returns null if that failed. Font's constructor calls
// this, so the library is complete before a static Font is, and is therefore destroyed after it;
// faces must be released before FT_Done_FreeType runs.
FT_Library library()
{
    struct Library {
        FT_Library handle = nullptr;
        Library()
        {
            if (FT_Init_FreeType(&handle) != 0) {
                std::fprintf(stderr, "cannot start FreeType\n");
                handle = nullptr;
            }
        }
        ~Library()
        {
            if (handle)
                FT_Done_FreeType(handle);
        }
    };
    static Library instance;
    return instance.handle;
}

// The size is state on the shared face, so it is set again before every glyph load and kerning
// query. FreeType reads a zero dimension as "same as the other", hence the clamp to 1.
void setSize(FT_Face face, int pixelWidth, int pixelHeight)
{
    FT_Set_Pixel_Sizes(face, FT_UInt(std::max(pixelWidth, 1)), FT_UInt(std::max(pixelHeight, 1)));
}

// Decodes UTF-8 without validating it: the lead byte gives the number of continuation bytes, each
// adding six bits. For example C3 A9 gives 3, then 3 * 64 + 41 = 233. A sequence cut off by the
// end of the string yields the bits read so far.
std::vector<unsigned> codePoints(const std::string& text)
{
    std::vector<unsigned> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        unsigned code = extra == 0 ? lead : lead & (0x3Fu >> extra);
        ++i;
        for (; extra > 0 && i < text.size(); --extra, ++i)
            code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3Fu);
        out.push_back(code);
    }
    return out;
}

struct PixelSize {
    int width, height;
};

// Width and height are rounded separately, so a canvas with unequal scales stretches the letters
// to match.
PixelSize pixelSize(const Canvas& canvas, float size)
{
    return PixelSize{int(std::lround(size * canvas.scaleX())), int(std::lround(size * canvas.scaleY()))};
}

// Width in pixels of one line at a pixel size.
float lineWidth(const Font& font, PixelSize px, const std::vector<unsigned>& codes)
{
    float width = 0;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        width += font.glyph(codes[i], px.width, px.height).advance;
        if (i + 1 < codes.size())
            width += font.kerning(codes[i], codes[i + 1], px.width, px.height);
    }
    return width;
}

}  // namespace

// On failure this only prints a message; the methods test face before using it and then return an
// empty glyph or zero.
Font::Font(const std::string& file)
{
    FT_Library lib = library();
    FT_Face opened = nullptr;
    if (!lib || FT_New_Face(lib, file.c_str(), 0, &opened) != 0) {
        std::fprintf(stderr, "cannot open font %s\n", file.c_str());
        return;
    }
    face = opened;
}

Font::~Font()
{
    if (face)
        FT_Done_Face(face);
}

Font::Glyph Font::glyph(unsigned code, int pixelWidth, int pixelHeight) const
{
    Glyph out;
    if (!face)
        return out;
    setSize(face, pixelWidth, pixelHeight);
    if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0)
        return out;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The slot belongs to the face and is overwritten by the next load, so the coverage is copied
    // out, scaled from 0..255 to 0..1.
    out.coverage = Mask(int(bitmap.width), int(bitmap.rows));
    for (unsigned y = 0; y < bitmap.rows; ++y)
        for (unsigned x = 0; x < bitmap.width; ++x)
            out.coverage.set(int(x), int(y), bitmap.buffer[y * bitmap.pitch + x] / 255.0f);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Advances and kerning come in 1/64 pixel: 640 means 10 pixels.
    out.advance = slot->advance.x / 64.0f;
    return out;
}

float Font::kerning(unsigned left, unsigned right, int pixelWidth, int pixelHeight) const
{
    if (!face || !FT_HAS_KERNING(face))
        return 0;
    setSize(face, pixelWidth, pixelHeight);
    FT_Vector delta{0, 0};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_DEFAULT, &delta);
    return delta.x / 64.0f;
}

float Font::ascender(int pixelHeight) const
{
    // Scales from font units: 1024 units of a 2048-unit em at 32 pixels give 16.
    return face ? float(face->ascender) * pixelHeight / face->units_per_EM : 0.0f;
}

float Font::descender(int pixelHeight) const
{
    return face ? float(face->descender) * pixelHeight / face->units_per_EM : 0.0f;
}

Font& font(Face face)
{
    static Font sans(KAVREL_DEJAVU_DIR "/DejaVuSans.ttf");
    static Font sansBold(KAVREL_DEJAVU_DIR "/DejaVuSans-Bold.ttf");
    return face == Face::SansBold ? sansBold : sans;
}

float textWidth(const Canvas& canvas, Face face, float size, const std::string& text)
{
    return lineWidth(font(face), pixelSize(canvas, size), codePoints(text)) / canvas.scaleX();
}

void drawText(const Canvas& canvas, Face face, float size, float x, float y, const std::string& text,
              const TextStyle& style, Align align)
{
    const Font& f = font(face);
    const PixelSize px = pixelSize(canvas, size);
    const std::vector<unsigned> codes = codePoints(text);
    const float width = lineWidth(f, px, codes);
    float penX = x * canvas.scaleX();
    if (align == Align::Centre)
        penX -= width * 0.5f;
    else if (align == Align::Right)
        penX -= width;
    const float baseline = y * canvas.scaleY();

    // The lettering is gathered in one mask with room around it for the
    // outline, the shadow and the glow.
    const float toPixels = 1.0f / canvas.pixelSize();
    const int outlinePx = int(std::ceil(style.outlineWidth * toPixels));
    // Blurs get one and a half times their radius. With 2 pixels per unit, outline 2, glow 4, no
    // blur and a shadow offset of 1, 1, the margin is 4 + 4 + 12 + 4 = 24 pixels.
    const int margin = 4 + outlinePx + int(std::ceil((style.glowRadius + style.shadowBlur) * toPixels * 1.5f)) +
                       int(std::ceil((std::abs(style.shadowX) + std::abs(style.shadowY)) * toPixels));
    // The descender is negative below the baseline, so it is negated into a depth.
    const float ascent = f.ascender(px.height), descent = -f.descender(px.height);
    const int originX = int(std::floor(penX)) - margin;
    const int originY = int(std::floor(baseline - ascent * 1.2f)) - margin;
    Mask letters(int(std::ceil(width)) + 2 * margin + 2, int(std::ceil((ascent * 1.2f + descent * 1.2f))) + 2 * margin);
    float pen = penX;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        const Font::Glyph g = f.glyph(codes[i], px.width, px.height);
        // Only the placement is rounded; pen keeps its fraction, so rounding errors don't add up
        // along the line.
        const int gx = int(std::lround(pen)) + g.left - originX;
        const int gy = int(std::lround(baseline)) - g.top - originY;
        for (int row = 0; row < g.coverage.height(); ++row)
            for (int col = 0; col < g.coverage.width(); ++col)
                letters.raise(gx + col, gy + row, g.coverage.at(col, row));
        pen += g.advance;
        if (i + 1 < codes.size())
            pen += f.kerning(codes[i], codes[i + 1], px.width, px.height);
    }

    // Layers go from back to front: glow, shadow, outline, fill. The outline is a widened copy of
    // the letters, so the fill must come last to leave just its rim showing.
    if (style.glowRadius > 0 && style.glow.a > 0)
        paintMask(canvas, blurred(dilated(letters, 1), style.glowRadius * toPixels), style.glow, originX, originY);
    const Mask body = outlinePx > 0 ? dilated(letters, outlinePx) : letters;
    if (style.shadow.a > 0) {
        const Mask cast = style.shadowBlur > 0 ? blurred(body, style.shadowBlur * toPixels) : body;
        paintMask(canvas, cast, style.shadow, originX + int(std::lround(style.shadowX * canvas.scaleX())),
                  originY + int(std::lround(style.shadowY * canvas.scaleY())));
    }
    if (outlinePx > 0 && style.outline.a > 0)
        paintMask(canvas, body, style.outline, originX, originY);
    paintMask(canvas, letters, style.fill, originX, originY);
}

void drawFittedText(const Canvas& canvas, Face face, float size, float x, float y, float maxWidth,
                    const std::string& text, const TextStyle& style)
{
    const float width = textWidth(canvas, face, size, text);
    // Shrinks in proportion and never enlarges: size 40 measuring 500 against a maximum of 400
    // becomes 32.
    const float fitted = width > maxWidth ? size * maxWidth / width : size;
    drawText(canvas, face, fitted, x, y, text, style, Align::Centre);
}

std::vector<std::string> wrapText(const Canvas& canvas, Face face, float size, float width, const std::string& text)
{
    std::vector<std::string> lines;
    std::string line, word;
    // Moves the finished word onto the current line, or starts a new line with it if it would not
    // fit. An empty word is ignored, so runs of spaces collapse to one. A word wider than the
    // limit is kept whole on its own line.
    auto flushWord = [&] {
        if (word.empty())
            return;
        const std::string candidate = line.empty() ? word : line + " " + word;
        if (!line.empty() && textWidth(canvas, face, size, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (const char c : text) {
        if (c == ' ') {
            flushWord();
        } else if (c == '\n') {
            flushWord();
            // Pushed even when empty, so blank lines in the text survive.
            lines.push_back(line);
            line.clear();
        } else {
            word += c;
        }
    }
    flushWord();
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

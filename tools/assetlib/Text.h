#ifndef KAVREL_TOOLS_TEXT_H
#define KAVREL_TOOLS_TEXT_H

// Lettering for the picture generators: DejaVu faces rendered through
// FreeType with anti-aliasing, placed in a Canvas's design units, with an
// optional outline, drop shadow and glow. Text is UTF-8.

#include "Paint.h"

#include <string>
#include <vector>

struct FT_FaceRec_;

class Font {
public:
    // Opens a font file; a file that cannot be opened gives a font that
    // renders nothing, after a message on standard error.
    explicit Font(const std::string& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool valid() const { return face != nullptr; }

    struct Glyph {
        Mask coverage{0, 0};
        int left = 0;        // pixels from the pen to the bitmap's left edge
        int top = 0;         // pixels from the baseline up to the bitmap's top row
        float advance = 0;   // pixels the pen moves on
    };
    // The glyph of a Unicode code point at a pixel size (width and height of
    // the em may differ, for pages stored stretched).
    Glyph glyph(unsigned code, int pixelWidth, int pixelHeight) const;
    // Kerning between two code points in pixels at a pixel size.
    float kerning(unsigned left, unsigned right, int pixelWidth, int pixelHeight) const;
    // Ascender and descender (negative) in pixels at a pixel height.
    float ascender(int pixelHeight) const;
    float descender(int pixelHeight) const;

private:
    FT_FaceRec_* face = nullptr;
};

enum class Face { Sans, SansBold };

// The DejaVu face of that style, opened once.
Font& font(Face face);

struct TextStyle {
    Paint fill = solid(Rgba{255, 255, 255, 255});
    Rgba outline{0, 0, 0, 0};
    float outlineWidth = 0;  // design units
    Rgba shadow{0, 0, 0, 0};
    float shadowX = 0, shadowY = 0, shadowBlur = 0;  // design units
    Rgba glow{0, 0, 0, 0};
    float glowRadius = 0;  // design units
};

enum class Align { Left, Centre, Right };

// Width in design units of one line of text at the given em size.
float textWidth(const Canvas& canvas, Face face, float size, const std::string& text);

// Draws one line with its baseline at y; x is the left end, the centre or the
// right end, as align says.
void drawText(const Canvas& canvas, Face face, float size, float x, float y, const std::string& text,
              const TextStyle& style, Align align = Align::Left);

// Draws one line centred on x, shrunk when needed so that it is no wider than maxWidth.
void drawFittedText(const Canvas& canvas, Face face, float size, float x, float y, float maxWidth,
                    const std::string& text, const TextStyle& style);

// Breaks text into lines no wider than width (words are kept whole; "\n"
// forces a break).
std::vector<std::string> wrapText(const Canvas& canvas, Face face, float size, float width, const std::string& text);

#endif

#ifndef KAVREL_TESTS_GRAPHICS_DISPLAYTEST_H
#define KAVREL_TESTS_GRAPHICS_DISPLAYTEST_H

// What the tests of textures, fonts and the 2D pages need: the game's video
// mode open on the shared X server, a working directory of their own to write
// pictures and font sheets into, and the log lines a call writes.

#include "Image.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

class DisplayTest : public testing::Test {
protected:
    // Changes into the test's folder and opens 800 x 600 x 32 with the GL
    // defaults, as the game does.
    DisplayTest();
    // Destroys the texture and font managers while the GL context lives,
    // then the video wrapper, and quits SDL.
    ~DisplayTest() override;

    TestTree tree;

private:
    WorkingDirectory inTree;
};

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Pixel& p);

// A pixel of the back buffer, by screen coordinates from the top-left corner,
// as the 2D text is placed.
Pixel backBufferPixel(int x, int y);

// An RGBA PNG of the picture at the path relative to the test's folder.
void writePicture(const TestTree& tree, const std::string& relative, const Image& picture);
// A PNG of one colour.
void writePicture(const TestTree& tree, const std::string& relative, int width, int height, Rgba colour);

// A console font sheet: one row of 256 glyphs of the given size. Glyph N is a
// solid block of colour (N, 255 - N, 0), so that a drawn character can be
// told by its colour; glyph 32 (space) is the exact magenta that transparent
// fonts leave out.
void writeFontSheet(const TestTree& tree, const std::string& relative, int glyphWidth, int glyphHeight);
// The character whose glyph colour the sheet above gives, or 0 when the
// colour is not a glyph colour.
char glyphOfColour(int r, int g, int b);

// Everything that the call writes to standard output, where log lines go.
template <typename Call>
std::string logOf(Call&& call)
{
    testing::internal::CaptureStdout();
    std::forward<Call>(call)();
    return testing::internal::GetCapturedStdout();
}

// The log with every source line number shown as "#": "<ERROR>
// [TextureManager.cpp:#]\tmessage", so tests compare whole lines without
// pinning line numbers.
std::string withLinesMasked(const std::string& log);

#endif

/*
 * Gives each test an 800 by 600 GL display and the helpers to feed it pictures and read pixels
 * back. The font sheet writer and the glyph reader are two halves of one code: each character's
 * cell has a colour computed from its number, so drawn text can be read off the screen by colour
 * alone.
 */
#include "graphics/DisplayTest.h"

#include "ImageFiles.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <GL/gl.h>
#include <SDL.h>

#include <regex>

namespace {

constexpr int GLYPH_COUNT = 256;
constexpr int SPACE = 32;

}  // namespace

DisplayTest::DisplayTest() : inTree(tree.root())
{
    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    video->init(800, 600, 32);
    video->initGL();
}

DisplayTest::~DisplayTest()
{
    // The managers go while the display still exists, and SDL itself shuts down last.
    TextureManager::destroyInstance();
    FontManager::destroyInstance();
    SDL_VideoWrapper::destroyInstance();
    SDL_Quit();
}

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

Pixel backBufferPixel(int x, int y)
{
    GLubyte rgba[4] = {};
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom: at height 600, y 0 reads row 599.
    glReadPixels(x, SDL_VideoWrapper::getInstance()->getHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

void writePicture(const TestTree& tree, const std::string& relative, const Image& picture)
{
    ASSERT_TRUE(writePng(tree.path(relative), picture)) << relative;
}

void writePicture(const TestTree& tree, const std::string& relative, int width, int height, Rgba colour)
{
    writePicture(tree, relative, Image(width, height, colour));
}

void writeFontSheet(const TestTree& tree, const std::string& relative, int glyphWidth, int glyphHeight)
{
    const std::string path = tree.path(relative);
    const std::string::size_type folderEnd = relative.rfind('/');
    if (folderEnd != std::string::npos)
        tree.makeDir(relative.substr(0, folderEnd));
    SDL_Surface* sheet =
        SDL_CreateRGBSurface(SDL_SWSURFACE, GLYPH_COUNT * glyphWidth, glyphHeight, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int n = 0; n < GLYPH_COUNT; ++n) {
        SDL_Rect cell = {static_cast<Sint16>(n * glyphWidth), 0, static_cast<Uint16>(glyphWidth),
                         static_cast<Uint16>(glyphHeight)};
        // Red and green always add up to 255 with no blue: 'A' (65) becomes (65, 190, 0). The
        // space is magenta, whose blue keeps it from being read as a glyph.
        const Uint32 colour = n == SPACE ? SDL_MapRGB(sheet->format, 255, 0, 255)
                                         : SDL_MapRGB(sheet->format, n, 255 - n, 0);
        SDL_FillRect(sheet, &cell, colour);
    }
    ASSERT_EQ(SDL_SaveBMP(sheet, path.c_str()), 0) << path;
    SDL_FreeSurface(sheet);
}

char glyphOfColour(int r, int g, int b)
{
    // Zero means no glyph, so character 0 cannot be told from background.
    return r + g == 255 && b == 0 ? static_cast<char>(r) : '\0';
}

std::string withLinesMasked(const std::string& log)
{
    // Turns "Foo.cpp:42]" into "Foo.cpp:#]", so expected logs survive shifted lines.
    static const std::regex line("(\\.cpp):[0-9]+\\]");
    return std::regex_replace(log, line, "$1:#]");
}

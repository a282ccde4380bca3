#include "graphics/FontManager.h"

#include "graphics/DisplayTest.h"
#include "platform/SDL_VideoWrapper.h"

#include <GL/gl.h>

#include <SDL.h>
#include <SDL_console/DT_drawtext.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using FontManagerTest = DisplayTest;

const char* const CONSOLE_FONT = "Assets\\Console\\ConsoleFont.bmp";

}  // namespace

// One load per name: the same name gives the same number, while another
// spelling of the same file is loaded again under a number of its own. Fonts
// are transparent, keyed on magenta, with glyphs a 256th of the sheet wide.
TEST_F(FontManagerTest, LoadsEachNameOnceAsATransparentFont)
{
    writeFontSheet(tree, "Assets/Console/ConsoleFont.bmp", 6, 11);
    FontManager* fonts = FontManager::getInstance();

    const int font = fonts->getFont(CONSOLE_FONT);
    ASSERT_GE(font, 0);
    EXPECT_EQ(fonts->getFont(CONSOLE_FONT), font);
    const int otherSpelling = fonts->getFont("Assets\\Console\\Consolefont.bmp");
    EXPECT_GE(otherSpelling, 0);
    EXPECT_NE(otherSpelling, font);

    const BitFont* loaded = DT_FontPointer(font);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->CharWidth, 6);
    EXPECT_EQ(loaded->CharHeight, 11);

    // "A " over a blue frame: the glyph's own colour, then the blue through
    // the keyed-out space.
    glClear(GL_COLOR_BUFFER_BIT);
    DT_DrawText("A ", SDL_VideoWrapper::getInstance()->screen, font, 0, 0);
    EXPECT_EQ(backBufferPixel(3, 5), (Pixel{'A', 255 - 'A', 0}));
    EXPECT_EQ(backBufferPixel(9, 5), (Pixel{0, 0, 255}));
}

// A font that cannot be loaded gives -1 and is not remembered: every call
// asks the library again, so the font is found once the file is there.
TEST_F(FontManagerTest, AMissingFontGivesMinusOneAndIsTriedAgain)
{
    FontManager* fonts = FontManager::getInstance();
    EXPECT_EQ(fonts->getFont(CONSOLE_FONT), -1);
    EXPECT_EQ(fonts->getFont(CONSOLE_FONT), -1);

    writeFontSheet(tree, "Assets/Console/ConsoleFont.bmp", 6, 11);
    const int font = fonts->getFont(CONSOLE_FONT);
    EXPECT_GE(font, 0);
    EXPECT_NE(DT_FontPointer(font), nullptr);
}

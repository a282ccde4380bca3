// The load screen presents its frames itself, so this executable puts its own
// SDL_GL_SwapBuffers in front of SDL's: the linker takes the definition below
// for every call in the executable. It keeps the back buffer as it is about
// to be shown (this software GL cannot read the front buffer back) and then
// swaps. Each kept frame is one redraw of the page.
#include "game/LoadScreen.h"

#include "graphics/DisplayTest.h"
#include "graphics/FontManager.h"
#include "support/LibraryFunction.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int VIEW_WIDTH = 800;
constexpr int VIEW_HEIGHT = 600;

// A presented frame, read by the 800 x 600 view's coordinates (y upwards).
struct Frame {
    std::vector<GLubyte> rgba = std::vector<GLubyte>(VIEW_WIDTH * VIEW_HEIGHT * 4);

    Pixel at(int x, int y) const
    {
        const GLubyte* p = &rgba[(y * VIEW_WIDTH + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

std::vector<Frame> presented;

}  // namespace

extern "C" void SDL_GL_SwapBuffers(void)
{
    static const auto librarySwap = libraryFunction<void (*)(void)>("SDL_GL_SwapBuffers");
    Frame frame;
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    presented.push_back(frame);
    librarySwap();
}

namespace {

const char* const BAR = "Assets\\World Textures\\loadscreen_loadbar.png";
const char* const NUB = "Assets\\World Textures\\loadscreen_loadnub.png";
const char* const OBJECTIVES = "Assets\\World Textures\\loadscreen_objectives.png";
const char* const LOGO = "Assets\\World Textures\\loadscreen_logo.png";
const char* const BACKGROUND = "Assets\\World Textures\\loadscreen_background.png";

const Rgba BAR_COLOUR{0, 0, 255, 255};
const Rgba NUB_COLOUR{255, 0, 0, 255};
const Rgba OBJECTIVES_COLOUR{160, 160, 0, 255};
const Rgba LOGO_COLOUR{0, 160, 0, 255};
const Rgba BACKGROUND_COLOUR{40, 40, 40, 255};

constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_HEIGHT = 12;
// The text line's middle row, in view coordinates: the text is placed 497
// pixels from the top.
constexpr int TEXT_ROW = VIEW_HEIGHT - 1 - (497 + GLYPH_HEIGHT / 2);
// The nubs' upper rows, clear of the text drawn over them.
constexpr int NUB_ROW = 105;

Pixel pixelOf(const Rgba& c)
{
    return {c.r, c.g, c.b};
}

// The nub's colour blended at alpha over the bar.
Pixel nubOverBar(float alpha)
{
    const auto mix = [alpha](int nub, int bar) {
        return static_cast<int>(std::lround(nub * alpha + bar * (1 - alpha)));
    };
    return {mix(NUB_COLOUR.r, BAR_COLOUR.r), mix(NUB_COLOUR.g, BAR_COLOUR.g), mix(NUB_COLOUR.b, BAR_COLOUR.b)};
}

bool closeTo(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2;
}

// The characters drawn in count cells from x along the text line; a cell
// without a glyph's colour reads as a space.
std::string textOf(const Frame& frame, int x, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const Pixel p = frame.at(x + i * GLYPH_WIDTH + GLYPH_WIDTH / 2, TEXT_ROW);
        const char c = glyphOfColour(p.r, p.g, p.b);
        text += c ? c : ' ';
    }
    return text;
}

// The page set up as the level load does, with one-colour pictures and a
// font sheet whose glyphs tell their characters by colour.
class LoadScreenTest : public DisplayTest {
protected:
    LoadScreenTest()
    {
        presented.clear();
        const struct {
            const char* file;
            Rgba colour;
        } pictures[] = {{"loadscreen_loadbar.png", BAR_COLOUR},
                        {"loadscreen_loadnub.png", NUB_COLOUR},
                        {"loadscreen_objectives.png", OBJECTIVES_COLOUR},
                        {"loadscreen_logo.png", LOGO_COLOUR},
                        {"loadscreen_background.png", BACKGROUND_COLOUR}};
        for (const auto& picture : pictures)
            writePicture(tree, std::string("Assets/World Textures/") + picture.file, 8, 8, picture.colour);
    }
    ~LoadScreenTest() override { LoadScreen::destroyInstance(); }

    void writeFont() const { writeFontSheet(tree, "Assets/Console/ConsoleFont.bmp", GLYPH_WIDTH, GLYPH_HEIGHT); }

    LoadScreen* openPage(const char* message, float progress, float x = 144)
    {
        LoadScreen* page = LoadScreen::getInstance();
        page->init(x, 150, 512, 128, BAR, NUB, OBJECTIVES, LOGO, BACKGROUND, message, progress);
        return page;
    }
};

// Layers from the back: background, logo, objectives, bar; the text on top
// of the bar, its spaces keyed out.
TEST_F(LoadScreenTest, DrawShowsThePicturesAndTheMessageInOneFrame)
{
    writeFont();
    openPage("Loading Level 01", 0)->draw();

    ASSERT_EQ(presented.size(), 1u);
    const Frame& frame = presented[0];
    EXPECT_EQ(frame.at(50, 50), pixelOf(BACKGROUND_COLOUR));
    EXPECT_EQ(frame.at(400, 575), pixelOf(LOGO_COLOUR));
    EXPECT_EQ(frame.at(400, 300), pixelOf(OBJECTIVES_COLOUR));
    EXPECT_EQ(frame.at(160, 30), pixelOf(BAR_COLOUR));
    EXPECT_EQ(textOf(frame, 214, 17), "Loading Level 01 ");
    EXPECT_EQ(frame.at(214 + 7 * GLYPH_WIDTH + 4, TEXT_ROW), pixelOf(BAR_COLOUR)) << "the bar through the space";
}

struct NubCase {
    float progress;
    int nubs;
};

void PrintTo(const NubCase& c, std::ostream* out)
{
    *out << c.progress << " % with " << c.nubs << " nubs";
}

class LoadScreenNubTest : public LoadScreenTest, public testing::WithParamInterface<NubCase> {};

// One nub for every full 5 %, left to right from x 209, all of them blended
// with alpha progress / 100 over the bar.
TEST_P(LoadScreenNubTest, ShowsOneNubPerFullFivePercentFadedByProgress)
{
    const NubCase c = GetParam();
    openPage("", c.progress)->draw();

    ASSERT_EQ(presented.size(), 1u);
    const Pixel nub = nubOverBar(c.progress / 100);
    for (int k = 0; k <= 20; ++k) {
        const Pixel seen = presented[0].at(209 + 19 * k + 9, NUB_ROW);
        const Pixel expected = k < c.nubs ? nub : pixelOf(BAR_COLOUR);
        EXPECT_TRUE(closeTo(seen, expected)) << "nub " << k << ": " << seen << ", expected " << expected;
    }
}

INSTANTIATE_TEST_SUITE_P(Progress, LoadScreenNubTest,
                         testing::Values(NubCase{0, 0}, NubCase{4.9f, 0}, NubCase{5, 1}, NubCase{50, 10},
                                         NubCase{100, 20}),
                         [](const testing::TestParamInfo<NubCase>& info) {
                             char name[32];
                             std::snprintf(name, sizeof name, "Progress%g", info.param.progress);
                             std::string text = name;
                             for (char& c : text)
                                 c = c == '.' ? '_' : c;
                             return text;
                         });

// An amount of -1 and a null message each leave their part alone; only a
// call with both redraws, and the redraw shows both.
TEST_F(LoadScreenTest, UpdateRedrawsOnlyWhenGivenAnAmountAndAMessage)
{
    writeFont();
    LoadScreen* page = openPage("start", 20);

    page->update(-1, "AB");
    page->update(10, nullptr);
    page->update(-1, nullptr);
    EXPECT_EQ(presented.size(), 0u);
    EXPECT_EQ(page->progress, 30);

    page->update(10, "CD");
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(page->progress, 40);
    EXPECT_EQ(textOf(presented[0], 214, 3), "CD ");
    EXPECT_TRUE(closeTo(presented[0].at(209 + 19 * 7 + 9, NUB_ROW), nubOverBar(0.4f)));
    EXPECT_EQ(presented[0].at(209 + 19 * 8 + 9, NUB_ROW), pixelOf(BAR_COLOUR));

    page->update(-1, "EF");
    page->draw();
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(textOf(presented[1], 214, 3), "EF ");
}

// The progress stays within 0 to 100 whatever is added.
TEST_F(LoadScreenTest, UpdateHoldsTheProgressWithin0And100)
{
    const struct {
        float start, add, expected;
    } cases[] = {{90, 30, 100}, {10, -30, 0}, {100, 0, 100}, {0, 0.5f, 0.5f}, {50, -1, 50}};
    LoadScreen* page = openPage("", 0);
    for (const auto& c : cases) {
        page->progress = c.start;
        page->update(c.add, nullptr);
        EXPECT_EQ(page->progress, c.expected) << c.start << " + " << c.add;
    }
}

// The text starts 70 pixels right of the bar's left edge, whole pixels, and
// keeps at most 63 characters of a longer message.
TEST_F(LoadScreenTest, TextFollowsTheBarAndKeeps63Characters)
{
    writeFont();
    const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string message = alphabet + alphabet + alphabet;
    openPage(message.c_str(), 0, 100.75f)->draw();

    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(textOf(presented[0], 170, 64), message.substr(0, 63) + " ");
}

// Without its font the page still draws, with the bar where the text would be.
TEST_F(LoadScreenTest, AMissingFontLeavesTheTextOut)
{
    openPage("Loading Level 01", 0)->draw();

    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(textOf(presented[0], 214, 17), std::string(17, ' '));
    EXPECT_EQ(presented[0].at(214 + 4, TEXT_ROW), pixelOf(BAR_COLOUR));
    EXPECT_EQ(presented[0].at(400, 300), pixelOf(OBJECTIVES_COLOUR));
}

// A page that was never set up draws one plain frame: no pictures, no text,
// and the progress counts from 0. The page is built in memory that held
// other bytes just before, as a page made mid-game would be, so that a field
// the constructor leaves unset shows.
TEST_F(LoadScreenTest, AnUpdateBeforeInitDrawsAPlainFrame)
{
    writeFont();
    ASSERT_GE(FontManager::getInstance()->getFont("Assets\\Console\\ConsoleFont.bmp"), 0);
    void* used = Object::operator new(sizeof(LoadScreen));
    std::memset(used, 0x41, sizeof(LoadScreen));
    Object::operator delete(used);

    LoadScreen* page = LoadScreen::getInstance();
    page->update(10, "too early");

    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(page->progress, 10);
    const Pixel first = presented[0].at(0, 0);
    int differing = 0;
    for (int y = 0; y < VIEW_HEIGHT; ++y)
        for (int x = 0; x < VIEW_WIDTH; ++x)
            differing += presented[0].at(x, y) == first ? 0 : 1;
    EXPECT_EQ(differing, 0) << "every pixel " << first;
}

// The page restores what the next frame relies on: the projection it found,
// the depth test, the modelview matrix current and colour material off.
TEST_F(LoadScreenTest, DrawRestoresTheProjectionAndTheDepthTest)
{
    LoadScreen* page = openPage("", 100);
    GLdouble before[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    glMatrixMode(GL_TEXTURE);

    page->draw();
    page->draw();

    GLdouble after[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << "element " << i;
    const struct {
        GLenum name;
        GLint value;
    } states[] = {{GL_PROJECTION_STACK_DEPTH, 1},
                  {GL_MATRIX_MODE, GL_MODELVIEW},
                  {GL_DEPTH_TEST, GL_TRUE},
                  {GL_COLOR_MATERIAL, GL_FALSE}};
    for (const auto& s : states) {
        GLint value = -1;
        glGetIntegerv(s.name, &value);
        EXPECT_EQ(value, s.value) << "state 0x" << std::hex << s.name;
    }
}

}  // namespace

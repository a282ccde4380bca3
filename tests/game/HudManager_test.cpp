// The HUD draws into the back buffer without swapping, so the tests read the
// pixels it left there.
#include "game/HudManager.h"

#include "Image.h"
#include "core/BitArray.h"
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "graphics/DisplayTest.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

constexpr int VIEW_HEIGHT = 600;
constexpr int GLYPH_SIZE = 16;

const Rgba QUOTA_COLOUR{200, 100, 0, 255};
const Rgba VISA_COLOUR{0, 200, 0, 255};
const Rgba CONTEXT_COLOURS[4] = {{10, 10, 100, 255}, {20, 20, 120, 255}, {30, 30, 140, 255}, {40, 40, 160, 255}};
const Rgba STATIC_COLOURS[3] = {{100, 0, 0, 255}, {120, 0, 0, 255}, {140, 0, 0, 255}};
// The gauge's fill: its lowest 90 rows in one colour, the rest in another.
const Rgba LOW_FILL_COLOUR{0, 150, 150, 255};
const Rgba HIGH_FILL_COLOUR{0, 50, 250, 255};
// The gauge's frame: clear where the fill shows through, solid above it.
const Rgba FRAME_COLOUR{90, 90, 90, 255};
const Pixel CLEAR{0, 0, 0};

Pixel pixelOf(const Rgba& c)
{
    return {c.r, c.g, c.b};
}

// A pixel by the 800 x 600 view's coordinates, y upwards.
Pixel viewPixel(int x, int y)
{
    return backBufferPixel(x, VIEW_HEIGHT - 1 - y);
}

// The points that tell the parts of the overlay apart.
const int QUOTA_X = 560, QUOTA_Y = 74;
const int CONTEXT_X = 726, CONTEXT_Y = 526;
const int GAUGE_X = 42;

class HudTest : public DisplayTest {
protected:
    HudTest()
    {
        const std::string folder = "Assets/World Textures/";
        writePicture(tree, folder + "Quota.png", 8, 8, QUOTA_COLOUR);
        writePicture(tree, folder + "Visa.png", 8, 8, VISA_COLOUR);
        const char* const contexts[4] = {"None", "Decoy", "Hole", "Wall"};
        for (int i = 0; i < 4; ++i)
            writePicture(tree, folder + "Context_" + contexts[i] + ".png", 8, 8, CONTEXT_COLOURS[i]);
        for (int i = 0; i < 3; ++i)
            writePicture(tree, folder + "Context_Static0" + std::to_string(i + 1) + ".png", 8, 8, STATIC_COLOURS[i]);

        Image fill(64, 256, HIGH_FILL_COLOUR);
        fill.fillRect(0, 256 - 90, 64, 90, LOW_FILL_COLOUR);
        writePicture(tree, folder + "ProbeJuice_Power.png", fill);
        Image frame(64, 256);
        frame.fillRect(0, 0, 64, 256 - 190, FRAME_COLOUR);
        writePicture(tree, folder + "ProbeJuice_BG.png", frame);
    }
    ~HudTest() override { HudManager::destroyInstance(); }

    void writeFont() const { writeFontSheet(tree, "Assets/Console/LargeFont.bmp", GLYPH_SIZE, GLYPH_SIZE); }

    static HudManager* openHud()
    {
        HudManager* hud = HudManager::getInstance();
        hud->init();
        return hud;
    }

    static void drawFrame(HudManager* hud)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        hud->draw();
    }

    // The characters of the count, read from the glyph colours of the test
    // font, from x 704 on the line 526 pixels from the top.
    static std::string countText(int length)
    {
        std::string text;
        for (int i = 0; i < length; ++i) {
            const Pixel p = backBufferPixel(704 + i * GLYPH_SIZE + GLYPH_SIZE / 2, 526 + GLYPH_SIZE / 2);
            const char c = glyphOfColour(p.r, p.g, p.b);
            text += c ? c : ' ';
        }
        return text;
    }
};

// The counters as a fresh HUD, its set-up and a level load leave them.
TEST_F(HudTest, CountersStartAsTheGameExpects)
{
    HudManager* hud = HudManager::getInstance();
    EXPECT_EQ(hud->getVisas(), 0);
    EXPECT_EQ(hud->getQuota(), 0);
    EXPECT_EQ(hud->getAbducted(), 0);
    EXPECT_EQ(hud->probePower, 100.0f);
    EXPECT_FALSE(hud->isInvincible());

    hud->setContext(HudManager::CONTEXT_WALL);
    hud->probePower = 20.0f;
    hud->init();
    EXPECT_EQ(hud->getContext(), HudManager::CONTEXT_NONE);
    EXPECT_EQ(hud->getVisas(), 3);
    EXPECT_EQ(hud->probePower, 100.0f);
}

TEST_F(HudTest, ProbePowerIsHeldWithin0And100)
{
    const struct {
        float given, stored;
    } cases[] = {{150.0f, 100.0f}, {-5.0f, 0.0f}, {50.0f, 50.0f}, {100.0f, 100.0f}, {0.0f, 0.0f}};
    HudManager* hud = HudManager::getInstance();
    for (const auto& c : cases) {
        hud->setProbePower(c.given);
        EXPECT_EQ(hud->probePower, c.stored) << c.given;
    }
}

// Invincibility stops only losses: a lower value is ignored, an equal or
// higher one is stored, and switching it off lets losses through again.
TEST_F(HudTest, InvincibilityKeepsTheVisasFromFalling)
{
    const struct {
        bool invincible;
        int before, given, after;
    } cases[] = {{true, 3, 2, 3}, {true, 3, 3, 3}, {true, 3, 5, 5}, {true, 5, 3, 5},
                 {false, 3, 2, 2}, {false, 0, -1, -1}};
    HudManager* hud = HudManager::getInstance();
    for (const auto& c : cases) {
        hud->setInvincible(false);
        hud->setVisas(c.before);
        hud->setInvincible(c.invincible);
        hud->setVisas(c.given);
        EXPECT_EQ(hud->getVisas(), c.after) << c.before << " -> " << c.given << (c.invincible ? " invincible" : "");
    }
}

// A picture for a context that names no ability is refused instead of being
// written past the table, and such a context draws a plain white square
// instead of reading past it.
TEST_F(HudTest, AContextPictureOutsideTheTableIsRefused)
{
    HudManager* hud = openHud();
    const std::string log = withLinesMasked(logOf([hud] {
        hud->setContextTexture(77, 4);
        hud->setContextTexture(77, -1);
    }));
    EXPECT_EQ(log, "<ERROR> [HudManager.cpp:#]\tNo HUD context 4 to take a picture\n"
                   "<ERROR> [HudManager.cpp:#]\tNo HUD context -1 to take a picture\n");
    drawFrame(hud);
    EXPECT_EQ(viewPixel(CONTEXT_X, CONTEXT_Y), pixelOf(CONTEXT_COLOURS[0]));

    hud->setContext(7);
    drawFrame(hud);
    EXPECT_EQ(viewPixel(CONTEXT_X, CONTEXT_Y), (Pixel{255, 255, 255}));
}

// The overlay at the start of a level: the quota panel reading 0/5, the
// force-wall picture, three visas, a full gauge. No alien exists, so nothing
// is in shadow and everything is at full brightness.
TEST_F(HudTest, DrawShowsTheLevelStartWithoutAnAlien)
{
    writeFont();
    HudManager* hud = openHud();
    hud->setAbducted(0);
    hud->setQuota(5);
    hud->setContext(HudManager::CONTEXT_WALL);
    drawFrame(hud);

    EXPECT_EQ(viewPixel(QUOTA_X, QUOTA_Y), pixelOf(QUOTA_COLOUR));
    EXPECT_EQ(countText(4), "0/5 ");
    EXPECT_EQ(viewPixel(CONTEXT_X, CONTEXT_Y), pixelOf(CONTEXT_COLOURS[HudManager::CONTEXT_WALL]));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(viewPixel(42 + 64 * i, 558), i < 3 ? pixelOf(VISA_COLOUR) : CLEAR) << "visa " << i;
    EXPECT_EQ(viewPixel(GAUGE_X, 45), pixelOf(LOW_FILL_COLOUR));
    EXPECT_EQ(viewPixel(GAUGE_X, 170), pixelOf(HIGH_FILL_COLOUR));
    EXPECT_EQ(viewPixel(GAUGE_X, 220), pixelOf(FRAME_COLOUR));
}

// Each context shows its own picture, and the visas follow their count.
TEST_F(HudTest, DrawShowsTheContextAndOneIconPerVisa)
{
    HudManager* hud = openHud();
    const struct {
        int context, visas;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 5}, {1, -2}};
    for (const auto& c : cases) {
        hud->setContext(c.context);
        hud->setVisas(c.visas);
        drawFrame(hud);
        EXPECT_EQ(viewPixel(CONTEXT_X, CONTEXT_Y), pixelOf(CONTEXT_COLOURS[c.context])) << c.context;
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(viewPixel(42 + 64 * i, 558), i < c.visas ? pixelOf(VISA_COLOUR) : CLEAR)
                << c.visas << " visas, icon " << i;
    }
}

// The fill rises to power / 100 of 180 pixels and shows the same share of
// the fill picture's lowest 180 rows: at half power the lower colour alone.
TEST_F(HudTest, GaugeFillsWithTheProbePower)
{
    const struct {
        float power;
        int y;
        Pixel seen;
    } cases[] = {{50, 45, pixelOf(LOW_FILL_COLOUR)}, {50, 85, pixelOf(LOW_FILL_COLOUR)}, {50, 95, CLEAR},
                 {100, 170, pixelOf(HIGH_FILL_COLOUR)}, {100, 185, CLEAR}, {0, 2, CLEAR},
                 {25, 40, pixelOf(LOW_FILL_COLOUR)}, {25, 50, CLEAR}};
    HudManager* hud = openHud();
    for (const auto& c : cases) {
        hud->setProbePower(c.power);
        drawFrame(hud);
        EXPECT_EQ(viewPixel(GAUGE_X, c.y), c.seen) << "power " << c.power << " at height " << c.y;
    }
}

// Static covers the ability picture from the 200th frame drawn, one frame of
// static after another, for 52 frames; then the cycle starts again.
TEST_F(HudTest, StaticBurstsCoverTheContextEvery251Frames)
{
    HudManager* hud = openHud();
    const Pixel context = pixelOf(CONTEXT_COLOURS[0]);
    const struct {
        int frame;
        Pixel seen;
    } cases[] = {{199, context},
                 {200, pixelOf(STATIC_COLOURS[0])},
                 {201, pixelOf(STATIC_COLOURS[1])},
                 {202, pixelOf(STATIC_COLOURS[2])},
                 {203, pixelOf(STATIC_COLOURS[0])},
                 {251, pixelOf(STATIC_COLOURS[51 % 3])},
                 {252, context},
                 {450, context},
                 {451, pixelOf(STATIC_COLOURS[52 % 3])}};
    int drawn = 0;
    for (const auto& c : cases) {
        while (drawn < c.frame) {
            drawFrame(hud);
            ++drawn;
        }
        EXPECT_EQ(viewPixel(CONTEXT_X, CONTEXT_Y), c.seen) << "frame " << c.frame;
    }
}

bool closeTo(const Pixel& a, const Pixel& b)
{
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
}

// A level of two tiles, the second roofed, with a shadow map that
// shadows nothing else.
class HudShadowTest : public HudTest {
protected:
    HudShadowTest()
    {
        theAlien = static_cast<Alien*>(EntityManager::getInstance()->createNewEntity("ALIEN"));
        World* world = World::getInstance();
        world->create(2, 1, 1.0f);
        world->getTile(1, 0)->roofHeight = 3;
        BitArray map;
        bitArrayInit(map, 3);
        bitArraySet(map, 15, false);
        world->setShadowMap(map, 2.0f, 2.0f);
    }
    ~HudShadowTest() override
    {
        EntityManager::destroyInstance();
        World::destroyInstance();
        SoundManager::destroyInstance();
        theAlien = nullptr;
    }
};

// The whole overlay is drawn at half brightness while the alien stands in
// shadow, and at full brightness again once it steps out.
TEST_F(HudShadowTest, TheOverlayDimsWhileTheAlienIsInShadow)
{
    HudManager* hud = openHud();
    const struct {
        float x;
        float brightness;
    } cases[] = {{0.5f, 1.0f}, {1.5f, 0.5f}, {0.5f, 1.0f}};
    for (const auto& c : cases) {
        theAlien->getFrame()->setOrigin(c.x, 0.0f, 0.5f);
        drawFrame(hud);
        const auto scaled = [&c](const Rgba& colour) {
            return Pixel{static_cast<int>(colour.r * c.brightness + 0.5f), static_cast<int>(colour.g * c.brightness + 0.5f),
                         static_cast<int>(colour.b * c.brightness + 0.5f)};
        };
        EXPECT_TRUE(closeTo(viewPixel(QUOTA_X, QUOTA_Y), scaled(QUOTA_COLOUR))) << "at x " << c.x;
        EXPECT_TRUE(closeTo(viewPixel(42, 558), scaled(VISA_COLOUR))) << "at x " << c.x;
        EXPECT_TRUE(closeTo(viewPixel(GAUGE_X, 45), scaled(LOW_FILL_COLOUR))) << "at x " << c.x;
    }
}

// Without its font the HUD draws everything but the count.
TEST_F(HudTest, AMissingFontLeavesTheCountOut)
{
    HudManager* hud = openHud();
    hud->setQuota(5);
    drawFrame(hud);

    EXPECT_EQ(countText(3), "   ");
    EXPECT_EQ(backBufferPixel(704 + 8, 526 + 8), pixelOf(QUOTA_COLOUR));
}

// The overlay leaves the projection it found, the depth test on and the
// modelview matrix current for the console and the next frame.
TEST_F(HudTest, DrawRestoresTheProjectionAndTheDepthTest)
{
    HudManager* hud = openHud();
    GLdouble before[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, before);
    glMatrixMode(GL_TEXTURE);

    drawFrame(hud);

    GLdouble after[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, after);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(after[i], before[i]) << "element " << i;
    const struct {
        GLenum name;
        GLint value;
    } states[] = {{GL_PROJECTION_STACK_DEPTH, 1}, {GL_MATRIX_MODE, GL_MODELVIEW}, {GL_DEPTH_TEST, GL_TRUE}};
    for (const auto& s : states) {
        GLint value = -1;
        glGetIntegerv(s.name, &value);
        EXPECT_EQ(value, s.value) << "state 0x" << std::hex << s.name;
    }
}

}  // namespace

#include "game/OutroScreen.h"

#include "PresentedFrames.h"
#include "game/HudManager.h"
#include "graphics/DisplayTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RankingCase {
    int abducted, quota, seconds;
    const char* title;
};

// Every row of the ranking at its bounds: only a share of exactly 0 is the
// first row, so a count below 0 falls to the second; the share bounds are
// inclusive and land exactly on 2, 3 and 4 of 5; a full score (or more)
// ranks by time.
TEST(OutroRanking, TitleFollowsTheShareOfTheQuotaAndTheTime)
{
    const RankingCase cases[] = {
        {0, 5, 10, "Uncle Jim-Bob's Dinner!"},
        {3, 0, 10, "Uncle Jim-Bob's Dinner!"},
        {-1, 5, 10, "Starship Swabbie!"},
        {-7, 5, 500, "Starship Swabbie!"},
        {1, 5, 10, "Starship Swabbie!"},
        {2, 5, 10, "Starship Swabbie!"},
        {3, 5, 10, "Tourist!"},
        {4, 5, 10, "Weekly World News Feature!"},
        {99, 100, 10, "Human Huntsman!"},
        {5, 5, 0, "Grandmaster of Redneck Penetration!"},
        {5, 5, 59, "Grandmaster of Redneck Penetration!"},
        {5, 5, 60, "Probe All-Star!"},
        {5, 5, 89, "Probe All-Star!"},
        {5, 5, 90, "Threat to National Security!"},
        {5, 5, 119, "Threat to National Security!"},
        {5, 5, 120, "Podunk Poacher!"},
        {5, 5, 179, "Podunk Poacher!"},
        {5, 5, 180, "Rear Admiral!"},
        {7, 5, 30, "Grandmaster of Redneck Penetration!"},
        {7, 5, 500, "Rear Admiral!"},
    };
    for (const RankingCase& c : cases)
        EXPECT_EQ(OutroScreen::rankingTitle(c.abducted, c.quota, c.seconds), c.title)
            << c.abducted << " of " << c.quota << " in " << c.seconds << " s";
}

// Minutes and seconds, the seconds always in two digits.
TEST(OutroRanking, TimeShowsMinutesAndTwoDigitSeconds)
{
    const struct {
        int seconds;
        const char* shown;
    } cases[] = {{0, "0:00"}, {9, "0:09"}, {10, "0:10"}, {59, "0:59"}, {60, "1:00"},
                 {65, "1:05"}, {70, "1:10"}, {3599, "59:59"}, {3600, "60:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(OutroScreen::timeLine(c.seconds), std::string("TIME to COMPLETE: ") + c.shown) << c.seconds;
}

constexpr int GLYPH_SIZE = 16;

const Rgba BACKGROUND_COLOUR{40, 40, 80, 255};
const Rgba LOGO_COLOUR{0, 120, 60, 255};
const Rgba RANKING_COLOUR{120, 0, 60, 255};
const Rgba STATS_COLOUR{60, 60, 160, 255};

Pixel pixelOf(const Rgba& c)
{
    return {c.r, c.g, c.b};
}

// The page as the outro shows it: one-colour pictures and a large font whose
// glyphs tell their characters by colour.
class OutroScreenTest : public DisplayTest {
protected:
    OutroScreenTest()
    {
        presentedFrames().clear();
        const std::string folder = "Assets/World Textures/";
        writePicture(tree, folder + "outro_background.png", 8, 8, BACKGROUND_COLOUR);
        writePicture(tree, folder + "loadscreen_logo.png", 8, 8, LOGO_COLOUR);
        writePicture(tree, folder + "outro_ranking.png", 8, 8, RANKING_COLOUR);
        writePicture(tree, folder + "outro_stats.png", 8, 8, STATS_COLOUR);
        HudManager::getInstance()->setQuota(5);
    }
    ~OutroScreenTest() override { HudManager::destroyInstance(); }

    void writeFont() const { writeFontSheet(tree, "Assets/Console/LargeFont.bmp", GLYPH_SIZE, GLYPH_SIZE); }

    // The characters drawn in count cells from x on the line y pixels from
    // the top; a cell without a glyph's colour reads as a space.
    static std::string textOf(const PresentedFrame& frame, int x, int y, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i) {
            const Pixel p = frame.atScreen(x + i * GLYPH_SIZE + GLYPH_SIZE / 2, y + GLYPH_SIZE / 2);
            const char c = glyphOfColour(p.r, p.g, p.b);
            text += c ? c : ' ';
        }
        return text;
    }
};

// One frame: the pictures in their places and seven lines, each centred in
// whole glyphs (a 21-character line starts at x 240); the page leaves the
// depth test off behind it.
TEST_F(OutroScreenTest, DrawShowsTheFiguresCentredOverThePictures)
{
    writeFont();
    OutroScreen page;
    page.init();
    page.setTime(65);
    page.setRednecksAbducted(10);
    page.setTimesSpotted(4);
    page.setTimesHeard(12);
    page.setCattleMutilated(2);
    page.moonshineGallons = 6;
    glEnable(GL_DEPTH_TEST);
    page.draw();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));

    ASSERT_EQ(presentedFrames().size(), 1u);
    const PresentedFrame& frame = presentedFrames()[0];
    EXPECT_EQ(frame.at(50, 50), pixelOf(BACKGROUND_COLOUR));
    EXPECT_EQ(frame.at(400, 575), pixelOf(LOGO_COLOUR));
    EXPECT_EQ(frame.at(300, 420), pixelOf(RANKING_COLOUR));
    EXPECT_EQ(frame.at(300, 260), pixelOf(STATS_COLOUR));

    const struct {
        int x, y;
        const char* text;
    } lines[] = {{288, 250, "Probe All-Star!"},
                 {224, 380, "TIME to COMPLETE: 1:05"},
                 {240, 400, "REDNECKS ABDUCTED: 10"},
                 {272, 420, "TIMES SPOTTED: 4"},
                 {288, 440, "TIMES HEARD: 12"},
                 {256, 460, "CATTLE MUTILATED: 2"},
                 {144, 480, "GALLONS OF MOONSHINE CONSUMED: 6"}};
    for (const auto& line : lines) {
        const std::string text = line.text;
        EXPECT_EQ(textOf(frame, line.x - GLYPH_SIZE, line.y, static_cast<int>(text.size()) + 2), " " + text + " ")
            << "line at y " << line.y;
    }
}

// Without its font the page still draws its pictures, and no text.
TEST_F(OutroScreenTest, AMissingFontLeavesTheTextOut)
{
    OutroScreen page;
    page.init();
    page.setRednecksAbducted(10);
    page.draw();

    ASSERT_EQ(presentedFrames().size(), 1u);
    const PresentedFrame& frame = presentedFrames()[0];
    EXPECT_EQ(textOf(frame, 240, 400, 21), std::string(21, ' '));
    EXPECT_EQ(frame.atScreen(240 + 8, 400 + 8), pixelOf(BACKGROUND_COLOUR));
    EXPECT_EQ(frame.at(300, 260), pixelOf(STATS_COLOUR));
}

}  // namespace

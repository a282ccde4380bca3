#include "game/OutroScreen.h"

#include "game/HudManager.h"
#include "game/ScreenQuad.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <SDL.h>
#include <SDL_console/DT_drawtext.h>

#include <cstdio>

namespace {

const char* const FONT_FILE = "Assets\\Console\\LargeFont.bmp";
constexpr int NO_FONT = -1;

const char* const BACKGROUND_FILE = "Assets\\World Textures\\outro_background.png";
const char* const LOGO_FILE = "Assets\\World Textures\\loadscreen_logo.png";
const char* const RANKING_FILE = "Assets\\World Textures\\outro_ranking.png";
const char* const STATS_FILE = "Assets\\World Textures\\outro_stats.png";

const ScreenRect BACKGROUND_RECT = {0.0f, 0.0f, SCREEN_VIEW_WIDTH, SCREEN_VIEW_HEIGHT};
// This and the two rectangles below are centred on x = 400: the logo spans 144 to 656.
const ScreenRect LOGO_RECT = {144.0f, 344.0f, 656.0f, 600.0f};
// With y upwards, the bottom edge of 376 is row 224 from the top of a 600-row screen, so the title
// at row 250 sits just beneath.
const ScreenRect RANKING_RECT = {272.0f, 376.0f, 528.0f, 440.0f};
const ScreenRect STATS_RECT = {272.0f, 216.0f, 528.0f, 280.0f};

// Lines are centred on the screen's middle column in whole glyphs of the
// large font.
constexpr int CENTRE_X = 400;
constexpr int GLYPH_WIDTH = 16;

// Rows of the text, in screen pixels from the top.
constexpr int TITLE_Y = 250;
constexpr int TIME_Y = 380;
constexpr int LINE_SPACING = 20;

constexpr int SECONDS_PER_MINUTE = 60;

// Only a share of exactly nothing earns this title: a negative share (a
// script may count abductions down) ranks with the small ones below.
const char* const NOTHING_ABDUCTED_TITLE = "Uncle Jim-Bob's Dinner!";

// Share-of-quota bounds, each the upper end of its title. They are single
// precision on purpose: 2, 3 and 4 of 5 land exactly on 0.4, 0.6 and 0.8 and
// so earn the lower title.
struct ShareTitle {
    float atMost;
    const char* title;
};
const ShareTitle SHARE_TITLES[] = {{0.4f, "Starship Swabbie!"},
                                   {0.6f, "Tourist!"},
                                   {0.8f, "Weekly World News Feature!"},
                                   {0.99f, "Human Huntsman!"}};

// A full score ranks by time: each title for a time below its bound.
struct TimeTitle {
    int below;
    const char* title;
};
// The first match wins, so the bounds must rise. The comparison is strict: 59 seconds earns the
// first title, 60 the second, and 180 or more falls through to SLOWEST_TITLE.
const TimeTitle TIME_TITLES[] = {{60, "Grandmaster of Redneck Penetration!"},
                                 {90, "Probe All-Star!"},
                                 {120, "Threat to National Security!"},
                                 {180, "Podunk Poacher!"}};
const char* const SLOWEST_TITLE = "Rear Admiral!";

std::string formatted(const char* format, int value)
{
    // The format must take exactly one int. The longest one used here has 31 characters before a
    // number of at most 11, so the line fits; snprintf would cut a longer one short.
    char line[64];
    std::snprintf(line, sizeof line, format, value);
    return line;
}

}  // namespace

OutroScreen::OutroScreen()
    : moonshineGallons(0),
      timeSeconds(0),
      rednecksAbducted(0),
      timesSpotted(0),
      timesHeard(0),
      cattleMutilated(0),
      font(NO_FONT),
      backgroundTexture(0),
      logoTexture(0),
      statsTexture(0),
      rankingTexture(0)
{
}

OutroScreen::~OutroScreen() = default;

void OutroScreen::init()
{
    TextureManager* textures = TextureManager::getInstance();
    backgroundTexture = textures->loadTextureOnce(BACKGROUND_FILE);
    logoTexture = textures->loadTextureOnce(LOGO_FILE);
    rankingTexture = textures->loadTextureOnce(RANKING_FILE);
    statsTexture = textures->loadTextureOnce(STATS_FILE);
    font = FontManager::getInstance()->getFont(FONT_FILE);
}

void OutroScreen::draw()
{
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    beginScreenView();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);

    drawPictures();
    drawFigures();

    // No 3D frame follows the page: the teardown and the menus come next, and
    // the menus' 2D view turns the depth test on again when it closes.
    endScreenView(DepthTest::LEFT_OFF);
    SDL_GL_SwapBuffers();
}

void OutroScreen::setTime(int seconds)
{
    timeSeconds = seconds;
}

int OutroScreen::getTime() const
{
    return timeSeconds;
}

void OutroScreen::setRednecksAbducted(int count)
{
    rednecksAbducted = count;
}

int OutroScreen::getRednecksAbducted() const
{
    return rednecksAbducted;
}

void OutroScreen::setTimesSpotted(int count)
{
    timesSpotted = count;
}

int OutroScreen::getTimesSpotted() const
{
    return timesSpotted;
}

void OutroScreen::setTimesHeard(int count)
{
    timesHeard = count;
}

int OutroScreen::getTimesHeard() const
{
    return timesHeard;
}

void OutroScreen::setCattleMutilated(int count)
{
    cattleMutilated = count;
}

int OutroScreen::getCattleMutilated() const
{
    return cattleMutilated;
}

std::string OutroScreen::rankingTitle(int abducted, int quota, int seconds)
{
    const float ratio = quota == 0 ? 0.0f : static_cast<float>(abducted) / static_cast<float>(quota);
    if (ratio == 0.0f)
        return NOTHING_ABDUCTED_TITLE;
    for (const ShareTitle& row : SHARE_TITLES)
        if (ratio <= row.atMost)
            return row.title;
    for (const TimeTitle& row : TIME_TITLES)
        if (seconds < row.below)
            return row.title;
    return SLOWEST_TITLE;
}

std::string OutroScreen::timeLine(int seconds)
{
    const int minutes = seconds / SECONDS_PER_MINUTE;
    const int rest = seconds % SECONDS_PER_MINUTE;
    char line[64];
    // A plain %d does not pad, so the format supplies the zero: 125 seconds is 2 minutes and 5,
    // written 2:05.
    if (rest < 10)
        std::snprintf(line, sizeof line, "TIME to COMPLETE: %d:0%d", minutes, rest);
    else
        std::snprintf(line, sizeof line, "TIME to COMPLETE: %d:%d", minutes, rest);
    return line;
}

void OutroScreen::drawPictures() const
{
    // The depth test is off, so later quads cover earlier ones and the full-view background has to
    // come first.
    drawScreenQuad(backgroundTexture, BACKGROUND_RECT);
    drawScreenQuad(logoTexture, LOGO_RECT);
    drawScreenQuad(rankingTexture, RANKING_RECT);
    drawScreenQuad(statsTexture, STATS_RECT);
}

void OutroScreen::drawFigures() const
{
    drawCentredLine(rankingTitle(rednecksAbducted, HudManager::getInstance()->getQuota(), timeSeconds), TITLE_Y);
    const std::string lines[] = {timeLine(timeSeconds),
                                 formatted("REDNECKS ABDUCTED: %d", rednecksAbducted),
                                 formatted("TIMES SPOTTED: %d", timesSpotted),
                                 formatted("TIMES HEARD: %d", timesHeard),
                                 formatted("CATTLE MUTILATED: %d", cattleMutilated),
                                 formatted("GALLONS OF MOONSHINE CONSUMED: %d", moonshineGallons)};
    int y = TIME_Y;
    for (const std::string& line : lines) {
        drawCentredLine(line, y);
        y += LINE_SPACING;
    }
}

// The console library crashes on a font number it does not hold, so a page
// whose font failed to load draws no text.
void OutroScreen::drawCentredLine(const std::string& text, int y) const
{
    if (!DT_FontPointer(font))
        return;
    // "Tourist!" has 8 characters, so x = 400 - 4 * 16 = 336. The halving rounds down, which sets
    // a line of odd length half a glyph, 8 pixels, to the right of centre.
    const int x = CENTRE_X - static_cast<int>(text.size() / 2) * GLYPH_WIDTH;
    DT_DrawText(text.c_str(), SDL_VideoWrapper::getInstance()->screen, font, x, y);
}

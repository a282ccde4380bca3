/*
 * Turns a few stored fields into complete frames: draw clears the buffers, lays the pictures from
 * back to front in the 2D view, adds the nubs and the text and swaps. init fills the fields and
 * update changes the progress and the message, which draw reads afresh each time. The nubs and the
 * text's x follow the bar rectangle given to init, while the other pictures have fixed places.
 * init has to come before the first draw for the page to show its pictures and text.
 */
#include "game/LoadScreen.h"

#include "game/ScreenQuad.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <SDL.h>
#include <SDL_console/DT_drawtext.h>

#include <cmath>
#include <cstring>

namespace {

const char* const FONT_FILE = "Assets\\Console\\ConsoleFont.bmp";
constexpr int NO_FONT = -1;

const ScreenRect BACKGROUND_RECT = {0.0f, 0.0f, SCREEN_VIEW_WIDTH, SCREEN_VIEW_HEIGHT};
// The logo and the objectives share their x range and overlap from y 344 to 550, so the order of
// the calls in draw matters: the objectives come after the logo.
const ScreenRect LOGO_RECT = {144.0f, 344.0f, 656.0f, 600.0f};
const ScreenRect OBJECTIVES_RECT = {144.0f, 38.0f, 656.0f, 550.0f};

// One nub per full NUB_STEP percent; nub k sits NUB_WIDTH * k to the right of
// the first, whose lower-left corner is offset into the bar's picture.
constexpr int NUB_STEP = 5;
// Also the spacing of the nubs, so neighbours touch; the 20 nubs of a full bar span 380 units.
constexpr float NUB_WIDTH = 19.0f;
constexpr float NUB_HEIGHT = 20.0f;
constexpr float NUB_OFFSET_X = 65.0f;
constexpr float NUB_OFFSET_Y = 65.0f;

// The text line, in screen pixels from the top-left corner.
constexpr float TEXT_OFFSET_X = 70.0f;
// Fixed, unlike the text's x: a bar moved up or down by init does not take the text with it.
constexpr int TEXT_Y = 497;

constexpr float MIN_PROGRESS = 0.0f;
constexpr float MAX_PROGRESS = 100.0f;
// The amount that update reads as "leave the progress alone".
constexpr float NO_PROGRESS = -1.0f;

void begin2D()
{
    beginScreenView();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    // Modulate lets the current colour's alpha reach the textured quads; the fading of the nubs
    // depends on it.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

}  // namespace

LoadScreen* LoadScreen::instance = nullptr;

LoadScreen::LoadScreen()
    : progress(MIN_PROGRESS),
      barLeft(0.0f),
      barRight(0.0f),
      barTop(0.0f),
      barBottom(0.0f),
      barTexture(0),
      nubTexture(0),
      objectivesTexture(0),
      logoTexture(0),
      backgroundTexture(0),
      message{},
      font(NO_FONT)
{
}

LoadScreen::~LoadScreen() = default;

LoadScreen* LoadScreen::getInstance()
{
    if (!instance)
        instance = new LoadScreen();
    return instance;
}

void LoadScreen::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void LoadScreen::init(float x, float y, float width, float height, const char* bar, const char* nub,
                      const char* objectives, const char* logo, const char* background, const char* text,
                      float startProgress)
{
    // Stored as given; the range is applied in update.
    progress = startProgress;
    barLeft = x;
    barRight = x + width;
    barTop = y;
    barBottom = y - height;

    TextureManager* textures = TextureManager::getInstance();
    const struct {
        const char* file;
        // A reference, so the loop below writes each id straight into the page's field.
        GLuint& texture;
    } pictures[] = {{bar, barTexture},
                    {nub, nubTexture},
                    {objectives, objectivesTexture},
                    {logo, logoTexture},
                    {background, backgroundTexture}};
    for (const auto& picture : pictures)
        picture.texture = textures->loadTextureOnce(picture.file);

    setMessage(text ? text : "");
    font = FontManager::getInstance()->getFont(FONT_FILE);
}

void LoadScreen::update(float addProgress, const char* text)
{
    // The exact comparison works because -1 has an exact float form. Other negative amounts move
    // the bar back: -5 takes 12 to 7.
    const bool advances = addProgress != NO_PROGRESS;
    if (advances)
        progress = std::fmin(std::fmax(progress + addProgress, MIN_PROGRESS), MAX_PROGRESS);
    if (text)
        setMessage(text);
    if (advances && text)
        draw();
}

void LoadScreen::draw()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    begin2D();

    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    drawScreenQuad(backgroundTexture, BACKGROUND_RECT);
    drawScreenQuad(logoTexture, LOGO_RECT);
    drawScreenQuad(objectivesTexture, OBJECTIVES_RECT);
    drawScreenQuad(barTexture, {barLeft, barBottom, barRight, barTop});

    // The nubs fade in as the bar fills.
    glColor4f(1.0f, 1.0f, 1.0f, progress / MAX_PROGRESS);
    int k = 0;
    // Progress 12 gives v = 5 and 10, so two nubs; below 5 there are none, and 100 gives twenty.
    for (int v = NUB_STEP; v <= progress; v += NUB_STEP, ++k) {
        const float left = barLeft + NUB_OFFSET_X + NUB_WIDTH * k;
        const float bottom = barBottom + NUB_OFFSET_Y;
        drawScreenQuad(nubTexture, {left, bottom, left + NUB_WIDTH, bottom + NUB_HEIGHT});
    }

    drawMessage();
    endScreenView();
    SDL_GL_SwapBuffers();
}

void LoadScreen::setMessage(const char* text)
{
    // strncpy writes no terminator when the text has 63 characters or more, so the last element of
    // the 64 is set by hand.
    std::strncpy(message, text, MESSAGE_LENGTH);
    message[MESSAGE_LENGTH] = '\0';
}

// The console library crashes on a font number it does not hold, so a page
// whose font failed to load draws no text.
void LoadScreen::drawMessage() const
{
    if (!DT_FontPointer(font))
        return;
    DT_DrawText(message, SDL_VideoWrapper::getInstance()->screen, font, static_cast<int>(barLeft + TEXT_OFFSET_X),
                TEXT_Y);
}

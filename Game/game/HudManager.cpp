/*
 * Draws the play overlay and keeps the counters behind it. init fills the texture handles, setters
 * change counters and pictures, and draw reads them afresh on each call, so a change shows in the
 * next overlay drawn. draw sets up the 2D view and the tint first, because the pictures after it
 * rely on that GL state, and closes the view last. The counters also steer play: Game reads visas,
 * abductions and quota right after draw to decide whether the level is over.
 */
#include "game/HudManager.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "entities/Alien.h"
#include "game/ScreenQuad.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/World.h"

#include <SDL_console/DT_drawtext.h>

#include <algorithm>
#include <string>

namespace {

const char* const FONT_FILE = "Assets\\Console\\LargeFont.bmp";

// Indexed by Context value, so the order must follow the enum: none 0, decoy 1, hole 2, wall 3.
const char* const CONTEXT_FILES[HudManager::CONTEXT_COUNT] = {
    "Assets\\World Textures\\Context_None.png", "Assets\\World Textures\\Context_Decoy.png",
    "Assets\\World Textures\\Context_Hole.png", "Assets\\World Textures\\Context_Wall.png"};
const char* const STATIC_FILES[HudManager::STATIC_FRAME_COUNT] = {"Assets\\World Textures\\Context_Static01.png",
                                                                  "Assets\\World Textures\\Context_Static02.png",
                                                                  "Assets\\World Textures\\Context_Static03.png"};
const char* const QUOTA_FILE = "Assets\\World Textures\\Quota.png";
const char* const VISA_FILE = "Assets\\World Textures\\Visa.png";
const char* const PROBE_FRAME_FILE = "Assets\\World Textures\\ProbeJuice_BG.png";
const char* const PROBE_FILL_FILE = "Assets\\World Textures\\ProbeJuice_Power.png";

const ScreenRect QUOTA_RECT = {534.0f, 10.0f, 790.0f, 138.0f};
const ScreenRect CONTEXT_RECT = {662.0f, 462.0f, 790.0f, 590.0f};
const ScreenRect FIRST_VISA_RECT = {10.0f, 526.0f, 74.0f, 590.0f};
// Equal to the width of FIRST_VISA_RECT (74 - 10), so neighbouring icons touch without a gap.
constexpr float VISA_STEP = 64.0f;
const ScreenRect PROBE_FRAME_RECT = {10.0f, 0.0f, 74.0f, 256.0f};

// The count sits right of the quota panel's centre by a sixth of its width,
// at the panel's vertical centre, in screen pixels from the top-left corner.
constexpr int COUNT_X = 662 + 256 / 6;
// The panel spans y 10 to 138 upwards, centre 74, which is 526 counted down from the top of a
// 600-pixel screen. COUNT_X comes to 662 + 42 = 704 by integer division.
constexpr int COUNT_Y = 600 - 74;

// The gauge's picture is 256 high; at full power its fill covers the lowest
// 180 of them.
constexpr float PROBE_FILL_HEIGHT = 180.0f;
constexpr float PROBE_FILL_TEXTURE_SHARE = PROBE_FILL_HEIGHT / 256.0f;

// Static covers the ability picture from frame STATIC_START of every burst
// cycle until the counter passes STATIC_END, one static frame after another.
constexpr int STATIC_START = 200;
constexpr int STATIC_END = 250;

// Brightness of the whole overlay while the alien stands in shadow.
constexpr float SHADOW_BRIGHTNESS = 0.5f;

GLuint loadPicture(TextureManager* textures, const char* file)
{
    textures->loadTexture(file);
    return textures->getTexture(file);
}

}  // namespace

HudManager* HudManager::instance = nullptr;

// The font is looked up here and not again in init, so the font manager must be able to deliver it
// when getInstance first runs.
HudManager::HudManager()
    : probePower(MAX_PROBE_POWER),
      visaTexture(0),
      quotaTexture(0),
      contextTextures{},
      probePowerTexture(0),
      probeFrameTexture(0),
      staticTextures{},
      context(CONTEXT_NONE),
      visas(0),
      quota(0),
      abducted(0),
      currentStatic(0),
      staticCounter(0),
      font(FontManager::getInstance()->getFont(FONT_FILE)),
      invincible(false)
{
}

// Releases no textures. Game::shutdown destroys the texture manager before the HUD, so nothing
// here may call on it.
HudManager::~HudManager() = default;

HudManager* HudManager::getInstance()
{
    if (!instance)
        instance = new HudManager();
    return instance;
}

void HudManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void HudManager::init()
{
    TextureManager* textures = TextureManager::getInstance();
    contextTextures[CONTEXT_NONE] = loadPicture(textures, CONTEXT_FILES[CONTEXT_NONE]);
    contextTextures[CONTEXT_WALL] = loadPicture(textures, CONTEXT_FILES[CONTEXT_WALL]);
    contextTextures[CONTEXT_DECOY] = loadPicture(textures, CONTEXT_FILES[CONTEXT_DECOY]);
    contextTextures[CONTEXT_HOLE] = loadPicture(textures, CONTEXT_FILES[CONTEXT_HOLE]);
    context = CONTEXT_NONE;
    for (int i = 0; i < STATIC_FRAME_COUNT; ++i)
        staticTextures[i] = loadPicture(textures, STATIC_FILES[i]);
    currentStatic = 0;
    quotaTexture = loadPicture(textures, QUOTA_FILE);
    visaTexture = loadPicture(textures, VISA_FILE);
    // Written directly rather than through setVisas, so the reset holds even while invincibility
    // is on.
    visas = START_VISAS;
    probeFrameTexture = loadPicture(textures, PROBE_FRAME_FILE);
    probePowerTexture = loadPicture(textures, PROBE_FILL_FILE);
    probePower = MAX_PROBE_POWER;
}

void HudManager::draw()
{
    begin2D();
    applyShadowTint();
    drawQuota();
    drawCount();
    drawContext();
    drawStatic();
    drawVisas();
    drawProbeJuice();
    endScreenView();
}

void HudManager::setContext(int newContext)
{
    context = newContext;
}

int HudManager::getContext() const
{
    return context;
}

// Only decreases are blocked: with 2 visas and invincibility on, 3 is stored but 1 is dropped.
void HudManager::setVisas(int newVisas)
{
    if (invincible && newVisas < visas)
        return;
    visas = newVisas;
}

int HudManager::getVisas() const
{
    return visas;
}

void HudManager::setQuota(int newQuota)
{
    quota = newQuota;
}

int HudManager::getQuota() const
{
    return quota;
}

void HudManager::setAbducted(int newAbducted)
{
    abducted = newAbducted;
}

int HudManager::getAbducted() const
{
    return abducted;
}

// 130 is stored as 100 and -5 as 0. Code that writes the public probePower directly bypasses this
// clamp and must keep the range itself, since the gauge is drawn from the raw value.
void HudManager::setProbePower(float power)
{
    probePower = std::clamp(power, MIN_PROBE_POWER, MAX_PROBE_POWER);
}

void HudManager::setInvincible(bool on)
{
    invincible = on;
}

bool HudManager::isInvincible() const
{
    return invincible;
}

// init writes the same field, so a replacement picture lasts until init runs again;
// Game::loadLevel does not call it.
void HudManager::setVisaTexture(GLuint texture)
{
    visaTexture = texture;
}

void HudManager::setQuotaTexture(GLuint texture)
{
    quotaTexture = texture;
}

void HudManager::setContextTexture(GLuint texture, int forContext)
{
    if (forContext < 0 || forContext >= CONTEXT_COUNT) {
        LOG_ERROR("No HUD context " + toString(forContext, 10) + " to take a picture\n");
        return;
    }
    contextTextures[forContext] = texture;
}

void HudManager::setProbeJuiceTextures(GLuint frame, GLuint fill)
{
    probeFrameTexture = frame;
    probePowerTexture = fill;
}

void HudManager::begin2D() const
{
    glEnable(GL_TEXTURE_2D);
    beginScreenView();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_COLOR_MATERIAL);
    // Full white leaves the pictures' own colours unchanged when textures are modulated. It also
    // clears the previous frame's shadow tint, so applyShadowTint has to come afterwards.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

// A level may define no alien; then nothing stands in shadow.
void HudManager::applyShadowTint() const
{
    if (!theAlien)
        return;
    const GLFrame* frame = theAlien->getFrame();
    // Only the ground position, x and z, is tested; the alien's height plays no part.
    if (World::getInstance()->isShadowed(frame->getOriginX(), frame->getOriginZ()))
        glColor4f(SHADOW_BRIGHTNESS, SHADOW_BRIGHTNESS, SHADOW_BRIGHTNESS, 1.0f);
}

void HudManager::drawQuota() const
{
    drawScreenQuad(quotaTexture, QUOTA_RECT);
}

// The console library crashes on a font number it does not hold, so a HUD
// whose font failed to load shows no count.
void HudManager::drawCount() const
{
    if (!DT_FontPointer(font))
        return;
    const std::string count = toString(abducted, 10) + "/" + toString(quota, 10);
    DT_DrawText(count.c_str(), SDL_VideoWrapper::getInstance()->screen, font, COUNT_X, COUNT_Y);
}

// A context that names no ability has no picture of its own.
void HudManager::drawContext() const
{
    // setContext stores any number, so the range is checked here before it indexes the array.
    const bool known = context >= 0 && context < CONTEXT_COUNT;
    drawScreenQuad(known ? contextTextures[context] : 0, CONTEXT_RECT);
}

void HudManager::drawStatic()
{
    // Counts draw calls, not time. Static shows on calls 200 to 251 of a cycle: call 251 still
    // draws, then resets the counter. That makes 52 static frames, and as 52 % 3 is 1, each burst
    // starts one picture later than the last.
    ++staticCounter;
    if (staticCounter < STATIC_START)
        return;
    drawScreenQuad(staticTextures[currentStatic], CONTEXT_RECT);
    currentStatic = (currentStatic + 1) % STATIC_FRAME_COUNT;
    if (staticCounter > STATIC_END)
        staticCounter = 0;
}

void HudManager::drawVisas() const
{
    // A count of zero or below draws no icon. With 3 visas the left edges are 10, 74 and 138.
    for (int i = 0; i < visas; ++i) {
        const float offset = VISA_STEP * i;
        drawScreenQuad(visaTexture, {FIRST_VISA_RECT.left + offset, FIRST_VISA_RECT.bottom,
                                       FIRST_VISA_RECT.right + offset, FIRST_VISA_RECT.top});
    }
}

void HudManager::drawProbeJuice() const
{
    // The quad's height and its texture share shrink by the same factor, so the fill is cropped
    // from the top rather than squashed. At power 50 the share is 0.5, the top edge lies at 90 and
    // about 0.35 of the picture is used.
    const float share = probePower / MAX_PROBE_POWER;
    drawScreenQuad(probePowerTexture,
                     {PROBE_FRAME_RECT.left, PROBE_FRAME_RECT.bottom, PROBE_FRAME_RECT.right,
                      share * PROBE_FILL_HEIGHT},
                     share * PROBE_FILL_TEXTURE_SHARE);
    // Drawn after the fill so that the frame's picture lies over it.
    drawScreenQuad(probeFrameTexture, PROBE_FRAME_RECT);
}

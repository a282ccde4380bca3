/*
 * Drives one particle system as rain or snow. The constructor sets the square and loads both
 * pictures, then setWeather copies a kind's numbers into the parameters that wrap holds. From then
 * on draw passes those same parameters to update and then to render, so a change of weather takes
 * effect at the next draw without rebuilding any particles.
 */
#include "graphics/Weather.h"

#include "graphics/Camera.h"
#include "graphics/TextureManager.h"

namespace {

constexpr int WEATHER_PARTICLES = 2000;

const char* const SNOWFLAKE_PICTURE = "../Game/Assets/snowflake.png";
const char* const RAINDROP_PICTURE = "../Game/Assets/raindrop.png";

// What rain and snow set; the rest of the parameter set is kept.
struct WeatherKind {
    int emitBase;
    int life[2];
    std::uint32_t toggledFlags;
    float fallSpeed;
    float halfSize[2];
    const char* picture;
};

const WeatherKind RAIN_KIND = {200, {40, 20}, ParticleWrap::DIE_BELOW_GROUND, -0.33f, {0.0125f, 0.05f},
                               RAINDROP_PICTURE};
const WeatherKind SNOW_KIND = {100,
                               {150, 20},
                               ParticleWrap::STICK_AT_GROUND | ParticleWrap::FADE_WITH_LIFE,
                               -0.05f,
                               {0.04f, 0.04f},
                               SNOWFLAKE_PICTURE};

// Anywhere in a 40 x 40 square around the emitter.
constexpr float SPREAD_BASE = -20.0f;
// The range is added to the base: offsets run from -20 to -20 + 40 = 20, which puts the emitter in
// the middle.
constexpr float SPREAD_RANGE = 40.0f;

void applyKind(ParticleParams& p, const WeatherKind& kind)
{
    p.emitBase = kind.emitBase;
    p.emitRange = 0;
    p.life[0] = kind.life[0];
    p.life[1] = kind.life[1];
    p.flags ^= kind.toggledFlags;
    for (auto& channel : p.colour) {
        channel[0] = 1.0f;
        channel[1] = 0.0f;
    }
    for (int axis = 0; axis < 3; ++axis) {
        p.velocity[axis][0] = 0.0f;
        p.velocity[axis][1] = 0.0f;
        p.accel[axis][0] = 0.0f;
        p.emitter[axis] = 1.0f;
    }
    // Axis 1 is the height. This has to follow the loop, which zeroes the velocity on all three
    // axes.
    p.velocity[1][0] = kind.fallSpeed;
    p.initialSize[0] = kind.halfSize[0];
    p.initialSize[1] = kind.halfSize[1];
    p.createDelay = 0.1f;
    p.updateDelay = 0.01f;
}

}  // namespace

Weather::Weather(Camera* camera) : camera(camera), wrap(camera, WEATHER_PARTICLES)
{
    ParticleParams& p = wrap.params;
    // Only axes 0 and 2 are spread. applyKind leaves posOffset alone, so setting it once here
    // serves both kinds.
    p.posOffset[0][0] = SPREAD_BASE;
    p.posOffset[0][1] = SPREAD_RANGE;
    p.posOffset[2][0] = SPREAD_BASE;
    p.posOffset[2][1] = SPREAD_RANGE;
    // Both pictures are loaded before setWeather, which looks them up by these same paths.
    TextureManager::getInstance()->loadTextureOnce(SNOWFLAKE_PICTURE);
    TextureManager::getInstance()->loadTextureOnce(RAINDROP_PICTURE);
    setWeather(RAIN);
}

Weather::~Weather() = default;

void Weather::setWeather(int type)
{
    weatherType = type;
    const WeatherKind* kind = type == RAIN ? &RAIN_KIND : type == SNOW ? &SNOW_KIND : nullptr;
    if (kind) {
        applyKind(wrap.params, *kind);
        texture = TextureManager::getInstance()->getTexture(kind->picture);
    } else if (type == NONE) {
        // Only the emission numbers change. The picture, speed and flags of the last kind stay for
        // the particles that draw still updates and renders.
        wrap.params.emitBase = 0;
        wrap.params.emitRange = 0;
    }
}

void Weather::draw()
{
    wrap.update(wrap.particles, &wrap.params);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    // update has already run, so the position stored here is the one the next draw's update finds.
    for (int axis = 0; axis < 3; ++axis)
        wrap.params.emitter[axis] = camera->origin[axis];
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    wrap.render(camera, wrap.particles, &wrap.params, nullptr, 0);
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

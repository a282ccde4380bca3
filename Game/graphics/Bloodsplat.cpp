/*
 * Runs one splat in two phases timed by fallTimer: a fall that only writes the body's height, then
 * a burst that runs the inherited particle update and render at the body's ground point. draw
 * looks the body up first and picks the phase from the computed height. The constructor loads the
 * pictures and sets the particle parameters before any draw needs them.
 */
#include "graphics/Bloodsplat.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Camera.h"
#include "graphics/TextureManager.h"

namespace {

constexpr int SPLAT_PARTICLES = 50;

// The body starts this high and falls at a steady speed, reaching the
// ground after 1.25 s.
constexpr float FALL_START = 8.0f;
constexpr float FALL_SPEED = 6.4f;

constexpr int PIECE_PICTURES = 3;
const char* const PIECE_PICTURE_FILES[PIECE_PICTURES] = {"Assets/cowpart.png", "Assets/meat2.png",
                                                         "Assets/meat3.png"};

struct PieceTextures {
    GLuint names[PIECE_PICTURES];
};

// Looked up by the first splat drawn in the program; every splat uses them.
const PieceTextures& pieceTextures()
{
    // The static is built once, on first use. The constructor has asked for all three files by
    // then, so the lookups by name come after the loads.
    static const PieceTextures textures = [] {
        PieceTextures t{};
        for (int i = 0; i < PIECE_PICTURES; ++i)
            t.names[i] = TextureManager::getInstance()->getTexture(PIECE_PICTURE_FILES[i]);
        return t;
    }();
    return textures;
}

void setSplatParams(ParticleParams& p)
{
    p.emitBase = 50;
    p.life[0] = 20;
    p.life[1] = 40;
    p.flags = ParticleWrap::STICK_AT_GROUND | ParticleWrap::FADE_WITH_LIFE;
    for (auto& channel : p.colour)
        channel[0] = 1.0f;
    p.posOffset[0][0] = -1.0f;
    p.posOffset[0][1] = 2.0f;
    p.posOffset[2][0] = -1.0f;
    p.posOffset[2][1] = 2.0f;
    p.velocity[0][0] = -0.16f;
    p.velocity[0][1] = 0.32f;
    p.velocity[1][1] = 1.0f;
    p.velocity[2][0] = -0.16f;
    p.velocity[2][1] = 0.32f;
    p.accel[1][0] = -0.04f;
    p.initialSize[0] = 0.2f;
    p.initialSize[1] = 0.2f;
    p.createDelay = 0.1f;
    p.updateDelay = 0.025f;
}

}  // namespace

Bloodsplat::Bloodsplat(Camera* camera, int bodyId) : ParticleWrap(camera, SPLAT_PARTICLES), bodyId(bodyId)
{
    for (const char* file : PIECE_PICTURE_FILES)
        TextureManager::getInstance()->loadTextureOnce(file);
    setSplatParams(params);
    fallTimer.reset();
}

Bloodsplat::~Bloodsplat() = default;

void Bloodsplat::draw()
{
    // Once set, bodyGone stays set, so the id is not looked up again even if an entity takes it
    // later.
    if (bodyGone)
        return;
    Entity* body = EntityManager::getInstance()->getEntity(bodyId);
    if (!body) {
        bodyGone = true;
        burst = true;
        return;
    }
    const PieceTextures& textures = pieceTextures();
    GLFrame* frame = body->getFrame();
    // At 0.5 s the height is 8 - 6.4 * 0.5 = 4.8. At 1.25 s it reaches 0, and past that it is
    // negative, which selects the burst.
    const float height = FALL_START - FALL_SPEED * fallTimer.getElapsedSeconds();
    if (height >= 0.0f) {
        burst = false;
        frame->origin[1] = height;
        return;
    }
    burst = true;
    params.emitter[0] = frame->getOriginX();
    params.emitter[1] = 0.0f;
    params.emitter[2] = frame->getOriginZ();
    update(particles, &params);
    // The first accepted update has released every piece; none comes back.
    params.flags |= NO_REBIRTH;
    render(camera, particles, &params, textures.names, PIECE_PICTURES);
}

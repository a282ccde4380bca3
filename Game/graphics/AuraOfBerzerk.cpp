/*
 * Releases glowing particles around an entity that is known only by its id. The constructor fills
 * in the particle settings and loads the picture; each draw then finds the entity, moves the
 * emitter to it, and updates and renders the particles. When the lookup fails, complete is set and
 * later draws return at once.
 */
#include "graphics/AuraOfBerzerk.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Camera.h"
#include "graphics/TextureManager.h"

const std::string rageTexture = "Assets/rage.png";

namespace {

constexpr int AURA_PARTICLES = 200;
// The glow rises from this height; the offsets spread it from 0 to 1.5.
constexpr float AURA_HEIGHT = 1.0f;

// Looked up by the first aura drawn in the program; every aura uses it.
GLuint auraTexture()
{
    // The static is initialised on the first call only. That call comes from draw, after a
    // constructor has loaded the picture.
    static const GLuint texture = TextureManager::getInstance()->getTexture(rageTexture);
    return texture;
}

void setAuraParams(ParticleParams& p)
{
    p.emitBase = 10;
    p.life[0] = 10;
    p.life[1] = 10;
    p.flags = ParticleWrap::ADDITIVE_MASK | ParticleWrap::FADE_WITH_LIFE;
    for (auto& channel : p.colour)
        channel[0] = 1.0f;
    p.posOffset[1][0] = -1.0f;
    p.posOffset[1][1] = 1.5f;
    p.velocity[0][0] = -0.04f;
    p.velocity[0][1] = 0.08f;
    p.velocity[1][0] = -0.04f;
    p.velocity[1][1] = 0.06f;
    p.velocity[2][0] = -0.04f;
    p.velocity[2][1] = 0.08f;
    p.accel[1][0] = 0.004f;
    p.emitter[0] = 2.0f;
    p.emitter[1] = 1.0f;
    p.emitter[2] = 2.0f;
    p.initialSize[0] = 0.1f;
    p.initialSize[1] = 0.1f;
    p.createDelay = 0.05f;
    p.updateDelay = 0.01f;
}

}  // namespace

AuraOfBerzerk::AuraOfBerzerk(Camera* camera, int followId)
    : ParticleWrap(camera, AURA_PARTICLES), followId(followId)
{
    setAuraParams(params);
    TextureManager::getInstance()->loadTextureOnce(rageTexture);
}

AuraOfBerzerk::~AuraOfBerzerk() = default;

void AuraOfBerzerk::draw()
{
    if (complete)
        return;
    Entity* follow = EntityManager::getInstance()->getEntity(followId);
    if (!follow) {
        complete = true;
        return;
    }
    const GLuint texture = auraTexture();
    const GLFrame* frame = follow->getFrame();
    // The emitter moves before update so that new particles start at the entity's present
    // position. Only x and z follow it; the height stays fixed even when the entity rises.
    params.emitter[0] = frame->getOriginX();
    params.emitter[1] = AURA_HEIGHT;
    params.emitter[2] = frame->getOriginZ();
    update(particles, &params);
    render(camera, particles, &params, &texture, 1);
}

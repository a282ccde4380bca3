/*
 * Wraps one heap-allocated effect in an entity. setParticle chooses the effect through buildEffect
 * and may be called repeatedly, each call replacing the last effect; draw passes on to it, and the
 * destructor frees it. Until the first setParticle call the entity draws nothing.
 */
#include "entities/EntityParticle.h"

#include "graphics/AuraOfBerzerk.h"
#include "graphics/BeamUp.h"
#include "graphics/Bloodsplat.h"
#include "graphics/Camera.h"
#include "graphics/ParticleWrap.h"
#include "graphics/Weather.h"

namespace {

const char* const BEAM_TEXTURE = "Assets/beam.png";
const char* const SPARKLE_TEXTURE = "Assets/snow.png";
// Seconds a beam-up runs before it counts as complete.
constexpr float BEAM_UP_SECONDS = 10.0f;

// The effect of the kind, or null for a kind that names none.
Drawable* buildEffect(Camera* camera, int kind, int targetId, int count)
{
    switch (kind) {
    case EntityParticle::PARTICLE_WRAP:
        return new ParticleWrap(camera, count);
    case EntityParticle::BEAM_UP:
        return new BeamUp(camera, BEAM_TEXTURE, SPARKLE_TEXTURE, BEAM_UP_SECONDS, targetId);
    case EntityParticle::WEATHER:
        return new Weather(camera);
    case EntityParticle::BLOODSPLAT:
        return new Bloodsplat(camera, targetId);
    case EntityParticle::AURA_OF_BERZERK:
        return new AuraOfBerzerk(camera, targetId);
    default:
        return nullptr;
    }
}

}  // namespace

EntityParticle::EntityParticle() : CollidableEntity(&Type::PARTICLE)
{
}

EntityParticle::~EntityParticle()
{
    delete effect;
}

void EntityParticle::setParticle(Camera* camera, int kind, int targetId, int count)
{
    // Deleting null does nothing, so the first call needs no check. The assignment below then
    // replaces the stale pointer, with null for an unknown kind, which draw and the destructor
    // both accept.
    delete effect;
    effect = buildEffect(camera, kind, targetId, count);
}

void EntityParticle::draw()
{
    if (effect)
        effect->draw();
}

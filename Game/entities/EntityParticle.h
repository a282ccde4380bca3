#ifndef KAVREL_ENTITIES_ENTITYPARTICLE_H
#define KAVREL_ENTITIES_ENTITYPARTICLE_H
/*
  EntityParticle is an effect entity (type PARTICLE): it owns one drawable
  effect, which the scripts and the level ending place in the world and the
  renderer draws after the force walls. Its own position is not used: the
  effects follow the camera or their target entity, which they hold by id
  and look up every frame, stopping when it is gone.

  Effect kinds of setParticle:
    0  ParticleWrap: the camera and the particle count
    1  BeamUp: the camera, "Assets/beam.png", "Assets/snow.png", 10 s and
       the target
    2  Weather: the camera
    3  Bloodsplat: the camera and the target
    4  AuraOfBerzerk: the camera and the target
    any other: none
*/

#include "entities/CollidableEntity.h"

class Camera;
class Drawable;

class EntityParticle : public CollidableEntity {
public:
    // Effect kinds.
    static constexpr int PARTICLE_WRAP = 0;
    static constexpr int BEAM_UP = 1;
    static constexpr int WEATHER = 2;
    static constexpr int BLOODSPLAT = 3;
    static constexpr int AURA_OF_BERZERK = 4;

    // Without an effect; always of type PARTICLE.
    EntityParticle();
    // Deletes the effect.
    ~EntityParticle() override;

    // Deletes the current effect, then builds one of the given kind (see
    // above); any other kind leaves the entity without an effect. The count
    // serves kind 0 only, the target entity's id kinds 1, 3 and 4.
    void setParticle(Camera* camera, int kind, int targetId, int count);

    // Draws the effect once; nothing without one.
    void draw();

    // The effect owned, or null.
    Drawable* getEffect() const { return effect; }

private:
    Drawable* effect = nullptr;
};

#endif

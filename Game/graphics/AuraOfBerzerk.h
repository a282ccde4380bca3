#ifndef KAVREL_GRAPHICS_AURAOFBERZERK_H
#define KAVREL_GRAPHICS_AURAOFBERZERK_H

/*
  AuraOfBerzerk is a rising glow around an entity: its particles are released
  around the entity's ground point, between heights 0 and 1.5, drift up, fade
  with their life and blend additively. The entity is held by id and looked
  up every frame; once it is gone the aura is complete and draws nothing
  more.
*/

#include "graphics/ParticleWrap.h"

#include <string>

class Camera;

// The aura's picture, "Assets/rage.png"; the game preloads it at start-up.
extern const std::string rageTexture;

class AuraOfBerzerk : public ParticleWrap {
public:
    // 200 particles facing camera around the entity followId; loads
    // rageTexture.
    AuraOfBerzerk(Camera* camera, int followId);
    ~AuraOfBerzerk() override;

    // Moves the emitter to the followed entity, advances and renders.
    void draw() override;

    // True once the followed entity has gone.
    bool isComplete() const { return complete; }

    int followId;

private:
    bool complete = false;
};

#endif

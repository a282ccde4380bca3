#ifndef KAVREL_GRAPHICS_BEAMUP_H
#define KAVREL_GRAPHICS_BEAMUP_H

/*
  BeamUp lifts its target entity into the sky: over `duration` seconds the
  target rises from height 0 to 8 and spins about its up axis, inside a beam
  of rising streaks and falling sparkles. The particles live in a space
  centred on the target's ground point. The target is held by id and looked
  up every frame; once it is gone the beam-up is complete at once and touches
  nothing more. A complete beam-up draws nothing and leaves its target where
  it last put it.
*/

#include "graphics/Drawable.h"
#include "graphics/ParticleWrap.h"

#include "core/Timer.h"

#include <GL/gl.h>

class Camera;

class BeamUp : public Drawable {
public:
    // The beam and the sparkles facing camera; texture1 is the beam's
    // picture and texture2 the sparkles', both loaded here. duration is in
    // seconds and must be positive. The timer starts last.
    BeamUp(Camera* camera, const char* texture1, const char* texture2, float duration, int targetId);
    ~BeamUp() override;

    // More than duration seconds have passed, or the target is gone.
    bool isComplete() const;

    // Lifts and turns the target, advances and renders both particle sets.
    void draw() override;

    ParticleWrap beam;
    ParticleWrap sparkles;
    int targetId;
    Timer timer;
    float duration;
    GLuint beamTexture;
    GLuint sparkleTexture;

private:
    bool targetGone = false;
};

#endif

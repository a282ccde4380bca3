#ifndef KAVREL_GRAPHICS_BLOODSPLAT_H
#define KAVREL_GRAPHICS_BLOODSPLAT_H

/*
  Bloodsplat drops a body from the sky and bursts it into textured meat. For
  the first 1.25 s the body's entity falls from height 8 to the ground and
  nothing is drawn; then every piece is released at once at the body's ground
  point, flies, sticks where it lands and fades, and none is released again.
  The body is held by id and looked up every frame; once it is gone the splat
  counts as complete and touches and draws nothing more.
*/

#include "graphics/ParticleWrap.h"

class Camera;

class Bloodsplat : public ParticleWrap {
public:
    // 50 particles facing camera, the body held by id; loads the three meat
    // pictures and starts the fall.
    Bloodsplat(Camera* camera, int bodyId);
    ~Bloodsplat() override;

    // Drops the body while it falls; once it has landed, bursts and renders.
    void draw() override;

    int bodyId;
    // Started at construction; the fall is measured on it.
    Timer fallTimer;
    // False while the body falls; true once it has reached the ground (or
    // is gone).
    bool burst = false;

private:
    bool bodyGone = false;
};

#endif

#ifndef KAVREL_GRAPHICS_PARTICLEWRAP_H
#define KAVREL_GRAPHICS_PARTICLEWRAP_H

/*
  ParticleWrap is the particle system under every effect: a fixed array of
  particles and one parameter set that says how they are born, move, change
  colour and size, and die. update advances them by one step, at most once
  per updateDelay seconds; render draws the live ones as camera-facing quads,
  nearest first. The effects derive from it or embed it, fill its parameters
  in their constructors, move its emitter and call update and render from
  their own draw; the developer console tunes the parameters field by field.

  Units: positions are world units, velocities world units per accepted
  update, accelerations per accepted update again; lives count accepted
  updates; delays are seconds. Colours wrap around past 0 and 1 instead of
  being clamped.

  Base and range pairs ([i][0] base, [i][1] range) are read through one rule:
  base + (rand() mod n) * 0.001 with n = range * 1000 + 1, so a range of 0
  gives the base exactly and a negative range counts as 0. Random numbers
  come from rand, which the game never seeds.
*/

#include "graphics/Drawable.h"

#include "core/Timer.h"

#include <GL/gl.h>

#include <cstdint>
#include <vector>

class GLFrame;

// One particle. Dead when life is 0 or less; dead particles are still
// sorted by render but not drawn.
struct Particle {
    int life;
    float position[3];
    float colour[4];
    float colourChange[4];
    float velocity[3];
    float accel[3];
    float halfSize[2];
    float growth[2];
    // Squared distance to the camera, written by render.
    float cameraDistance;
};

// How a wrap's particles are born and behave. ParticleWrap's constructor
// zeroes it all, the timers' start ticks included, so that the first update
// passes both delays.
struct ParticleParams {
    int numParticles = 0;
    // Particles released per accepted update: emitBase + rand() mod
    // (emitRange + 1); a negative range counts as 0.
    int emitBase = 0;
    int emitRange = 0;
    // A new particle lives life[0] + life[1] accepted updates.
    int life[2] = {};
    std::uint32_t flags = 0;
    float colour[4][2] = {};
    // Tunable from the console; nothing reads it.
    float colourAccel[4][2] = {};
    float colourChange[4][2] = {};
    float posOffset[3][2] = {};
    float velocity[3][2] = {};
    float accel[3][2] = {};
    // Added to a live particle's acceleration at every update.
    float accelJitter[3][2] = {};
    float emitter[3] = {};
    // Half width and half height of a new particle's quad.
    float initialSize[2] = {};
    // Added to a live particle's growth at every update: width, then height.
    float sizeAccel[2][2] = {};
    // Time since the last full release and since the last accepted update.
    Timer createTimer;
    Timer updateTimer;
    float createDelay = 0.0f;
    float updateDelay = 0.0f;
};

class ParticleWrap : public Drawable {
public:
    // Behaviour bits of ParticleParams::flags.
    // Every dead particle is reborn at each accepted update.
    static constexpr std::uint32_t REBORN_ALWAYS = 0x01;
    // Alpha follows the remaining life.
    static constexpr std::uint32_t FADE_WITH_LIFE = 0x02;
    // Velocity and acceleration reverse at half life.
    static constexpr std::uint32_t REVERSE_AT_HALF_LIFE = 0x04;
    // No particle is reborn.
    static constexpr std::uint32_t NO_REBIRTH = 0x08;
    // A particle that goes below the ground dies.
    static constexpr std::uint32_t DIE_BELOW_GROUND = 0x10;
    // A particle that goes below the ground stops there, shrunk.
    static constexpr std::uint32_t STICK_AT_GROUND = 0x20;
    // Any of these bits blends additively; 0x40 and 0x100 do nothing else.
    static constexpr std::uint32_t ADDITIVE_MASK = 0x160;

    // count particles, all dead, and a zeroed parameter set with
    // numParticles = count. camera is the viewer that render faces and
    // sorts by; it must outlive the wrap. A negative count is logged and
    // taken as 0.
    ParticleWrap(GLFrame* camera, int count);
    // Frees the particle array.
    ~ParticleWrap() override;
    ParticleWrap(const ParticleWrap&) = delete;
    ParticleWrap& operator=(const ParticleWrap&) = delete;

    // Renders the particles as they stand, untextured; a plain wrap never
    // moves by itself.
    void draw() override;

    // One step of the given array under the given parameters; does nothing
    // but draw the release count until updateDelay has passed. A live
    // particle ages, moves, changes colour and size; a dead one may be
    // reborn at the emitter. Up to e + 1 dead particles are reborn per
    // accepted update, e being the release count, which is 0 between full
    // releases (createDelay).
    void update(Particle* particles, ParticleParams* params);

    // Draws the live particles of the array, nearest to camera first, as
    // quads facing it in the particle's colour. Sets the blending function by
    // the flags and turns lighting off; blending itself, texturing and depth
    // are left as the caller set them. With textures (textureCount of them),
    // the k-th particle drawn binds textures[(k + 1) mod textureCount];
    // without, nothing is bound.
    void render(GLFrame* camera, Particle* particles, ParticleParams* params, const GLuint* textures,
                int textureCount);

    Particle* particles;
    ParticleParams params;
    GLFrame* camera;

private:
    // The copies that render sorts, kept between frames.
    std::vector<Particle> drawOrder;
};

#endif

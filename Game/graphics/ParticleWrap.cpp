#include "graphics/ParticleWrap.h"

#include "core/GLFrame.h"
#include "core/Log.h"
#include "core/MemManager.h"
#include "core/ToString.h"
#include "core/VectorMath.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The random rule's step: offsets come in thousandths.
constexpr float RANDOM_STEP = 0.001f;
constexpr double STEPS_PER_UNIT = 1000.0;

// Where a particle that went below the ground is put back, and the size a
// sticking one shrinks to.
constexpr float GROUND_LEVEL = 0.2f;
constexpr float STUCK_HALF_SIZE = 0.2f;

// base + (rand() mod n) * 0.001, n = range * 1000 + 1. The count is taken in
// double so that a range held in single precision, such as 0.08, gives the
// whole number of steps that was meant (80), not one more.
float randomIn(const float pair[2])
{
    // Clamping the range keeps steps at 1 or more, so the remainder below never divides by zero. A
    // range of 1.0 gives 1001 steps, offsets 0 to 1.000.
    const float range = std::max(pair[1], 0.0f);
    const int steps = static_cast<int>(static_cast<double>(range) * STEPS_PER_UNIT + 1.0);
    return pair[0] + static_cast<float>(std::rand() % steps) * RANDOM_STEP;
}

// A colour channel that leaves 0 to 1 comes in from the other end.
float wrapChannel(float value)
{
    if (value > 1.0f)
        return 0.0f;
    if (value < 0.0f)
        return 1.0f;
    return value;
}

// emitBase + rand() mod (emitRange + 1). The console can set any whole
// numbers; a negative range counts as 0 (its divisor would be 0 or
// negative), and the count is taken wide so that the largest range still
// divides and the largest base still adds; update counts it down in the
// same width.
long long releaseCount(const ParticleParams& params)
{
    const long long divisor = static_cast<long long>(std::max(params.emitRange, 0)) + 1;
    return params.emitBase + std::rand() % divisor;
}

// life[0] + life[1], which the console can set to any whole numbers: taken
// wide, so that it can be halved and have 1 added exactly.
long long fullLife(const ParticleParams& params)
{
    return static_cast<long long>(params.life[0]) + params.life[1];
}

// A new particle's life: the full life, held to what a particle's life
// holds (a longer one lives as long as an int counts).
int birthLife(const ParticleParams& params)
{
    return static_cast<int>(std::clamp<long long>(fullLife(params), INT_MIN, INT_MAX));
}

void rebirth(Particle& p, const ParticleParams& params)
{
    p.life = birthLife(params);
    for (int axis = 0; axis < 3; ++axis) {
        p.position[axis] = params.emitter[axis] + randomIn(params.posOffset[axis]);
        p.velocity[axis] = randomIn(params.velocity[axis]);
        p.accel[axis] = randomIn(params.accel[axis]);
    }
    for (int channel = 0; channel < 4; ++channel) {
        p.colour[channel] = randomIn(params.colour[channel]);
        p.colourChange[channel] = randomIn(params.colourChange[channel]);
    }
    p.halfSize[0] = params.initialSize[0];
    p.halfSize[1] = params.initialSize[1];
}

void move(Particle& p, const ParticleParams& params)
{
    for (int axis = 0; axis < 3; ++axis) {
        p.accel[axis] += randomIn(params.accelJitter[axis]);
        p.velocity[axis] += p.accel[axis];
        p.position[axis] += p.velocity[axis];
    }
    // Half the full life cut toward zero, as its whole part.
    if ((params.flags & ParticleWrap::REVERSE_AT_HALF_LIFE) && p.life == fullLife(params) / 2) {
        for (int axis = 0; axis < 3; ++axis) {
            p.velocity[axis] = -p.velocity[axis];
            p.accel[axis] = -p.accel[axis];
        }
    }
}

void meetGround(Particle& p, const ParticleParams& params)
{
    if (p.position[1] >= 0.0f)
        return;
    // Dying wins when both ground flags are set.
    if (params.flags & ParticleWrap::DIE_BELOW_GROUND) {
        p.life = 0;
    } else if (params.flags & ParticleWrap::STICK_AT_GROUND) {
        std::fill(p.velocity, p.velocity + 3, 0.0f);
        std::fill(p.accel, p.accel + 3, 0.0f);
        p.position[1] = GROUND_LEVEL;
        p.halfSize[0] = STUCK_HALF_SIZE;
        p.halfSize[1] = STUCK_HALF_SIZE;
    } else {
        // Acceleration keeps its sign in a bounce, so a downward pull brings the particle back to
        // the ground.
        p.position[1] = GROUND_LEVEL;
        p.velocity[1] = -p.velocity[1];
    }
}

void changeColour(Particle& p, const ParticleParams& params)
{
    for (int channel = 0; channel < 3; ++channel)
        p.colour[channel] += p.colourChange[channel];
    // With a full life of 9, the first step leaves life 8 and alpha 8 / 10 = 0.8. Alpha is set
    // outright here, so its change rate has no effect under this flag.
    if (params.flags & ParticleWrap::FADE_WITH_LIFE)
        p.colour[3] = static_cast<float>(p.life) / static_cast<float>(fullLife(params) + 1);
    else
        p.colour[3] = wrapChannel(p.colour[3] + p.colourChange[3]);
    for (int channel = 0; channel < 3; ++channel)
        p.colour[channel] = wrapChannel(p.colour[channel]);
}

void grow(Particle& p, const ParticleParams& params)
{
    for (int side = 0; side < 2; ++side) {
        p.growth[side] += randomIn(params.sizeAccel[side]);
        p.halfSize[side] += p.growth[side];
    }
}

// Life drops first because the reversal and the fade both read the lowered value. Growth comes
// after the ground test, so a stuck particle's size still changes by its growth.
void age(Particle& p, const ParticleParams& params)
{
    p.life -= 1;
    move(p, params);
    meetGround(p, params);
    changeColour(p, params);
    grow(p, params);
}

// A quad in the plane z = 0 of a frame at the particle facing the way the
// camera does; its winding faces the camera, so culling keeps it.
void drawQuad(const Particle& p, const GLFrame& camera)
{
    GLFrame placed;
    placed.setOrigin(p.position);
    std::memcpy(placed.forward, camera.forward, sizeof placed.forward);
    std::memcpy(placed.up, camera.up, sizeof placed.up);
    float matrix[16];
    placed.getMatrix(matrix, false);

    const float w = p.halfSize[0];
    const float h = p.halfSize[1];
    glPushMatrix();
    glMultMatrixf(matrix);
    // The colour stays current after the return; Renderer::renderFrame sets white again after the
    // particle effects.
    glColor4fv(p.colour);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(-w, h, 0.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(w, h, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(-w, -h, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(w, -h, 0.0f);
    glEnd();
    glPopMatrix();
}

}  // namespace

ParticleWrap::ParticleWrap(GLFrame* camera, int count) : particles(nullptr), camera(camera)
{
    if (count < 0) {
        LOG_WARNING("ParticleWrap: negative particle count " + toString(count, 10) + " taken as 0\n");
        count = 0;
    }
    const std::uint32_t bytes = static_cast<std::uint32_t>(count) * sizeof(Particle);
    particles = static_cast<Particle*>(memAlloc(bytes));
    // Zeroed memory means life 0, so the particles start dead and wait for update to release them.
    // If the allocation fails, a count of 0 keeps the loops off the null pointer.
    if (particles)
        std::memset(particles, 0, bytes);
    else
        count = 0;
    params.numParticles = count;
    params.createTimer.start = 0;
    params.updateTimer.start = 0;
}

ParticleWrap::~ParticleWrap()
{
    memFree(particles);
}

void ParticleWrap::draw()
{
    render(camera, particles, &params, nullptr, 0);
}

void ParticleWrap::update(Particle* particles, ParticleParams* params)
{
    long long release = releaseCount(*params);
    if (params->updateTimer.getElapsedSeconds() < params->updateDelay)
        return;
    params->updateTimer.reset();
    if (params->createTimer.getElapsedSeconds() < params->createDelay)
        release = 0;
    else
        params->createTimer.reset();

    for (int i = 0; i < params->numParticles; ++i) {
        Particle& p = particles[i];
        if (p.life > 0) {
            age(p, *params);
            continue;
        }
        if ((release < 0 && !(params->flags & REBORN_ALWAYS)) || (params->flags & NO_REBIRTH))
            continue;
        release -= 1;
        rebirth(p, *params);
    }
}

void ParticleWrap::render(GLFrame* camera, Particle* particles, ParticleParams* params, const GLuint* textures,
                          int textureCount)
{
    glBlendFunc(GL_SRC_ALPHA, (params->flags & ADDITIVE_MASK) ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);

    drawOrder.clear();
    for (int i = 0; i < params->numParticles; ++i) {
        // The squared distance sorts the same way as the true one and saves a square root.
        particles[i].cameraDistance = vecDistanceSquared(camera->origin, particles[i].position);
        drawOrder.push_back(particles[i]);
    }
    std::stable_sort(drawOrder.begin(), drawOrder.end(),
                     [](const Particle& a, const Particle& b) { return a.cameraDistance < b.cameraDistance; });

    const bool textured = textures && textureCount > 0;
    int drawn = 0;
    for (const Particle& p : drawOrder) {
        if (p.life <= 0)
            continue;
        // The texture follows the drawing rank, not the particle: with three textures the order is
        // 1, 2, 0, and a particle whose rank changes may change picture. The bind must stay
        // outside drawQuad's glBegin and glEnd.
        if (textured)
            glBindTexture(GL_TEXTURE_2D, textures[(drawn + 1) % textureCount]);
        drawQuad(p, *camera);
        ++drawn;
    }
}

/*
 * Lifts and spins a target entity inside two particle systems, a rising beam and falling sparkles,
 * until the duration has passed or the target is gone. Each draw checks for completion, looks the
 * target up by id, advances both systems, writes the new height and turn into the target's own
 * frame, and renders. The effect therefore moves the entity itself, and nothing here puts it back
 * afterwards.
 */
#include "graphics/BeamUp.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Camera.h"
#include "graphics/TextureManager.h"

namespace {

constexpr int BEAM_PARTICLES = 100;
constexpr int SPARKLE_PARTICLES = 50;

// The target climbs to this height over the duration.
constexpr float LIFT_HEIGHT = 8.0f;
// Radians the target turns about its up axis per frame drawn.
constexpr float SPIN_STEP = 0.01f;

// Settings the beam and the sparkles share.
void setCommonParams(ParticleParams& p)
{
    p.life[0] = 40;
    p.life[1] = 20;
    p.flags = ParticleWrap::FADE_WITH_LIFE;
    p.colourAccel[1][0] = 0.001f;
    p.velocity[0][1] = 0.001f;
    p.velocity[2][1] = 0.001f;
    p.initialSize[0] = 0.1f;
    p.createDelay = 0.1f;
    p.updateDelay = 0.025f;
}

// Streaks rising from a 1 x 1 square centred on the target.
void setBeamParams(ParticleParams& p)
{
    setCommonParams(p);
    p.colour[0][0] = 1.0f;
    p.colour[1][0] = 0.8f;
    p.colour[1][1] = 0.2f;
    p.colour[2][0] = 0.7f;
    p.posOffset[0][0] = -0.5f;
    p.posOffset[0][1] = 1.0f;
    p.posOffset[2][0] = -0.5f;
    p.posOffset[2][1] = 1.0f;
    p.velocity[1][0] = 0.1f;
    p.velocity[1][1] = 0.02f;
    p.initialSize[1] = 0.5f;
}

// Sparkles drifting down from 6 units up over a 5 x 5 square, pushed
// sideways a little at every step.
void setSparkleParams(ParticleParams& p)
{
    setCommonParams(p);
    p.colour[0][0] = 0.5f;
    p.colour[0][1] = 0.5f;
    p.colour[2][0] = 0.5f;
    p.colour[2][1] = 0.5f;
    p.posOffset[0][0] = -2.0f;
    p.posOffset[0][1] = 5.0f;
    p.posOffset[2][0] = -2.0f;
    p.posOffset[2][1] = 5.0f;
    // The base of -0.06 plus a spread of up to 0.02 keeps the vertical speed between -0.06 and
    // -0.04, so sparkles start out falling.
    p.velocity[1][0] = -0.06f;
    p.velocity[1][1] = 0.02f;
    p.accelJitter[0][0] = -0.001f;
    p.accelJitter[0][1] = 0.002f;
    p.accelJitter[2][0] = -0.001f;
    p.accelJitter[2][1] = 0.002f;
    p.emitter[1] = 6.0f;
    p.initialSize[1] = 0.1f;
}

}  // namespace

// texture1 belongs to the beam and texture2 to the sparkles. The clock starts here, so time spent
// before the first draw counts towards the duration.
BeamUp::BeamUp(Camera* camera, const char* texture1, const char* texture2, float duration, int targetId)
    : beam(camera, BEAM_PARTICLES),
      sparkles(camera, SPARKLE_PARTICLES),
      targetId(targetId),
      duration(duration),
      beamTexture(TextureManager::getInstance()->loadTextureOnce(texture1)),
      sparkleTexture(TextureManager::getInstance()->loadTextureOnce(texture2))
{
    setBeamParams(beam.params);
    setSparkleParams(sparkles.params);
    timer.reset();
}

BeamUp::~BeamUp() = default;

bool BeamUp::isComplete() const
{
    return targetGone || timer.getElapsedSeconds() > duration;
}

void BeamUp::draw()
{
    if (isComplete())
        return;
    Entity* target = EntityManager::getInstance()->getEntity(targetId);
    if (!target) {
        targetGone = true;
        return;
    }
    sparkles.update(sparkles.particles, &sparkles.params);
    beam.update(beam.particles, &beam.params);

    GLFrame* frame = target->getFrame();
    // The height follows the clock and replaces whatever the target had: with a duration of 4
    // seconds it climbs 2 units a second, so it is at 2 after one second and near 8 at the end.
    frame->origin[1] = LIFT_HEIGHT / duration * timer.getElapsedSeconds();
    // Unlike the climb, the turn is a fixed step per draw, so its speed depends on the frame rate.
    frame->rotateLocalY(SPIN_STEP);

    glPushMatrix();
    // Both systems are drawn relative to the ground point under the target; y stays 0 so that they
    // do not climb with it.
    glTranslatef(frame->getOriginX(), 0.0f, frame->getOriginZ());
    glEnable(GL_BLEND);
    // render is given no texture list, so each system's picture is bound by hand just before it.
    glBindTexture(GL_TEXTURE_2D, beamTexture);
    beam.render(beam.camera, beam.particles, &beam.params, nullptr, 0);
    glBindTexture(GL_TEXTURE_2D, sparkleTexture);
    sparkles.render(sparkles.camera, sparkles.particles, &sparkles.params, nullptr, 0);
    glPopMatrix();
}

/*
 * Flies a weapon out from its owner. configure sets the owner, speed and range, initiate starts
 * the flight, and update then carries it on once a frame: it goes back to the owner's origin,
 * works out the new distance from the timer and sweeps the stretch for walls. A flight ends by
 * range, by a wall, by the probe's return or by the owner's departure; an idle weapon is parked
 * again on every update.
 */
#include "entities/Weapon.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "entities/EntityManager.h"
#include "sound/SoundManager.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// Where an idle weapon waits: below the level, out of every leaf.
constexpr float PARK_POSITION[3] = {-10.0f, -10.0f, -10.0f};

// The bullet's look: a small grey sphere at about shoulder height above the
// weapon's origin.
constexpr float BULLET_COLOR[4] = {0.75f, 0.75f, 0.75f, 1.0f};
constexpr float BULLET_HEIGHT = 0.8f;
constexpr double BULLET_RADIUS = 0.05;
constexpr int BULLET_SLICES = 10;
constexpr int BULLET_STACKS = 10;

const char* const RICOCHET_SOUND = "richochet.wav";
constexpr int RICOCHET_VOLUME = 70;

// A sweep never takes more samples than this in one frame; past it the
// samples spread wider than the radius. At the game's speeds and radii a
// frame of a whole second stays well below it.
constexpr int MAX_SWEEP_SAMPLES = 4096;

}  // namespace

Weapon::Weapon(const Type* entityType) : CollidableEntity(entityType)
{
    ricochetSound = SoundManager::getInstance()->loadSound(RICOCHET_SOUND);
}

Weapon::~Weapon() = default;

void Weapon::configure(Entity* newOwner, float newRange, float newSpeed, bool returningKind)
{
    kind = returningKind ? RETURNING : BULLET;
    owner = newOwner;
    speed = newSpeed;
    range = newRange;
}

void Weapon::initiate()
{
    if (!owner)
        return;
    // A probe fired again on its way back flies out at its own speed.
    if (returning)
        speed = -speed;
    // Negated so that a NaN speed is refused as well as zero and negative ones.
    if (!(speed > 0.0f)) {
        LOG_WARNING("Weapon [" + toString(id, 10) + "] not fired: its speed is not above 0 (not configured?)\n");
        return;
    }
    EntityManager::getInstance()->updateInQuadTree(this);
    active = 1;
    distance = 0.0f;
    lastTime = 0.0f;
    returning = 0;
    if (kind == BULLET)
        faceOwnersForward();
}

void Weapon::update()
{
    // Drawn before the move, so the sphere appears where the previous step left the weapon.
    if (kind == BULLET)
        drawBullet();
    if (active != 1 || !owner) {
        park();
        return;
    }
    frame.setOrigin(owner->getFrame()->getOrigin());
    if (kind == RETURNING)
        faceOwnersForward();
    // The range is tested on the distance of the previous step, so a flight may overshoot it: with
    // range 10, a step ending at 10.4 turns the probe or ends the bullet one update later. The
    // returning flag keeps a probe still beyond its range from turning again.
    if (distance > range && !returning) {
        if (kind == BULLET) {
            active = 0;
            distance = 0.0f;
            return;
        }
        speed = -speed;
        returning = 1;
    }
    if (distance < 0.0f) {
        stop();
        return;
    }

    const float t = timer.getElapsedSeconds();
    // The first step only sets the clock, so time that passed before firing adds no distance. From
    // then on, speed 20 and 0.05 seconds add 1 unit, or take 1 away on a probe's way back.
    if (lastTime == 0.0f)
        lastTime = t;
    const float from = distance;
    distance += speed * (t - lastTime);
    lastTime = t;

    if (sweepAgainstWalls(from, distance)) {
        if (kind == BULLET)
            ricochet();
        stop();
        return;
    }
    EntityManager::getInstance()->updateInQuadTree(this);
}

void Weapon::forgetEntity(const Entity* departing)
{
    CollidableEntity::forgetEntity(departing);
    if (departing != owner)
        return;
    owner = nullptr;
    stop();
    park();
}

void Weapon::faceOwnersForward()
{
    const float* ownerForward = owner->getFrame()->getForward();
    for (int i = 0; i < 3; ++i)
        frame.forward[i] = ownerForward[i];
    frame.up[0] = 0.0f;
    frame.up[1] = 1.0f;
    frame.up[2] = 0.0f;
}

void Weapon::drawBullet() const
{
    float matrix[16];
    frame.getMatrix(matrix, false);
    glColor4fv(BULLET_COLOR);
    glPushMatrix();
    glMultMatrixf(matrix);
    glTranslatef(0.0f, BULLET_HEIGHT, 0.0f);
    quadric.drawSphere(BULLET_RADIUS, BULLET_SLICES, BULLET_STACKS);
    glPopMatrix();
}

void Weapon::park()
{
    frame.setOrigin(PARK_POSITION);
    removeFromQuadTree();
}

void Weapon::stop()
{
    active = 0;
    distance = 0.0f;
    lastTime = 0.0f;
    // Undoes the negation of a returning probe. As returning is cleared too, initiate would
    // otherwise find a negative speed and refuse to fire.
    speed = std::fabs(speed);
    returning = 0;
}

bool Weapon::sweepAgainstWalls(float from, float to)
{
    float start[3];
    const float* ownerOrigin = frame.getOrigin();
    // Copied because the loop below overwrites frame.origin, while each sample is measured from
    // the owner's position.
    for (int i = 0; i < 3; ++i)
        start[i] = ownerOrigin[i];
    const float stretch = std::fabs(to - from);
    int samples = 1;
    // A stretch of 2.5 with radius 1 gives ceil(2.5) = 3 samples about 0.83 apart. The cap is
    // applied before the conversion to int, which could not hold a huge quotient.
    if (collisionRadius > 0.0f && std::isfinite(stretch))
        samples = int(std::fmin(std::ceil(stretch / collisionRadius), float(MAX_SWEEP_SAMPLES)));
    // A stretch of 0 gives no samples; one is still needed to place the weapon at its distance and
    // test it there.
    if (samples < 1)
        samples = 1;
    for (int n = 1; n <= samples; ++n) {
        const float d = from + (to - from) * float(n) / float(samples);
        for (int i = 0; i < 3; ++i)
            frame.origin[i] = start[i] + d * frame.forward[i];
        if (collideWithWorld())
            return true;
    }
    return false;
}

void Weapon::ricochet()
{
    SoundManager::getInstance()->playSoundAt(ricochetSound, RICOCHET_VOLUME, false, this);
}

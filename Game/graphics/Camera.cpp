/*
 * Steers the camera in stages that share origin, forward and up. update measures the level heading
 * against the target's side axis and turns it by the elapsed time, then builds the position
 * outwards from the target's origin, and last aims forward at the look point. The next update
 * starts from that forward, so the heading carries over between calls. applyViewTransform reads
 * the same vectors and changes none of them.
 */
#include "graphics/Camera.h"

#include "core/VectorMath.h"
#include "sound/SoundManager.h"

#include <GL/gl.h>

#include <cmath>

namespace {

constexpr double RADIANS_TO_DEGREES = 57.29577951308232;

// The heading stays while it lies within this many degrees of a right angle
// to the target's side axis, that is of the target's facing.
constexpr float DEAD_BAND_LOW_DEGREES = 85.0f;
constexpr float DEAD_BAND_HIGH_DEGREES = 95.0f;

// Until the owner sets one, the rate the game uses.
constexpr float DEFAULT_TURN_RATE = 2.0f;

const float WORLD_UP[3] = {0.0f, 1.0f, 0.0f};

// A zero vector is left as it is, which avoids a division by zero.
void normalize(float v[3])
{
    const float length = std::sqrt(vecLengthSquared(v));
    if (length > 0.0f)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

// v with its y set to 0, normalised.
void levelled(float out[3], const float v[3])
{
    out[0] = v[0];
    out[1] = 0.0f;
    out[2] = v[2];
    normalize(out);
}

// up = the unit vector perpendicular to direction in its vertical plane,
// on the upper side.
void upFor(float up[3], const float direction[3])
{
    float side[3];
    vecCross(side, direction, WORLD_UP);
    normalize(side);
    vecCross(up, side, direction);
    normalize(up);
}

void addScaled(float point[3], const float direction[3], float amount)
{
    for (int i = 0; i < 3; ++i)
        point[i] += direction[i] * amount;
}

// v = R(angle about axis) v, through the rotation's upper 3x3.
void rotate(float v[3], float angle, const float axis[3])
{
    float m[16];
    matRotation4x4(m, angle, axis[0], axis[1], axis[2]);
    // The components are copied first because the loop overwrites v while later rows still need
    // the old values. Column k of m starts at element 4k.
    const float x = v[0];
    const float y = v[1];
    const float z = v[2];
    for (int i = 0; i < 3; ++i)
        v[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z;
}

}  // namespace

Camera* Camera::instance = nullptr;

Camera::Camera()
    : side(0.0f), height(0.0f), distance(0.0f), turnRate(DEFAULT_TURN_RATE), lastTime(0.0f), lookAhead(0.0f)
{
}

Camera::~Camera() = default;

Camera* Camera::getInstance()
{
    if (!instance)
        instance = new Camera;
    return instance;
}

void Camera::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void Camera::init(float x, float y, float z)
{
    setOrigin(x, y, z);
    forward[0] = 0.0f;
    forward[1] = 0.0f;
    forward[2] = -1.0f;
    side = 0.0f;
    height = 0.0f;
    distance = 0.0f;
    lastTime = 0.0f;
}

void Camera::setOffsets(float sideOffset, float heightOffset, float distanceOffset)
{
    side = sideOffset;
    height = heightOffset;
    distance = distanceOffset;
}

void Camera::setLookAhead(float d)
{
    lookAhead = d;
}

void Camera::update(const GLFrame* target)
{
    float targetSide[3];
    target->getXAxis(targetSide);
    float right[3];
    levelled(right, targetSide);

    setOrigin(target->getOrigin());

    float heading[3];
    levelled(heading, forward);
    float d = vecDot(heading, right);
    // Rounding can take the dot product of two unit vectors just past 1 or -1, where acos returns
    // NaN.
    d = d < -1.0f ? -1.0f : (d > 1.0f ? 1.0f : d);
    const float angle = static_cast<float>(std::acos(d) * RADIANS_TO_DEGREES);

    const float t = clock.getElapsedSeconds();
    // The first update after init gets a step of 0. Later, 0.02 s at 2 radians a second gives a
    // step of 0.04 radians.
    if (lastTime == 0.0f)
        lastTime = t;
    const float step = (t - lastTime) * turnRate;
    lastTime = t;

    // up still holds the value from before this update; upFor replaces it only after the turn.
    const float axis[3] = {up[0], up[1], up[2]};
    if (angle < DEAD_BAND_LOW_DEGREES)
        rotate(heading, -step, axis);
    else if (angle > DEAD_BAND_HIGH_DEGREES)
        rotate(heading, step, axis);

    const float behind[3] = {-heading[0], -heading[1], -heading[2]};
    upFor(up, behind);
    addScaled(origin, behind, distance);
    addScaled(origin, up, height);

    float lookAt[3] = {target->origin[0], target->origin[1], target->origin[2]};
    addScaled(lookAt, target->getForward(), lookAhead);
    vecSubtract(forward, lookAt, origin);
    normalize(forward);
    // Aiming at the look point can tilt forward, so up is derived again to stay perpendicular to
    // it for the listener and the view matrix.
    upFor(up, forward);

    SoundManager::getInstance()->setListenerOrientation(forward, up);
}

void Camera::applyViewTransform() const
{
    const float back[3] = {-forward[0], -forward[1], -forward[2]};
    float right[3];
    vecCross(right, up, back);
    const GLfloat view[16] = {
        right[0], up[0], back[0], 0.0f,
        right[1], up[1], back[1], 0.0f,
        right[2], up[2], back[2], 0.0f,
        0.0f,     0.0f,  0.0f,    1.0f,
    };
    // OpenGL applies the last multiplied matrix to points first, so the world is shifted by minus
    // the origin before it is rotated.
    glMultMatrixf(view);
    glTranslatef(-origin[0], -origin[1], -origin[2]);
}

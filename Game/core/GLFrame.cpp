/*
 * Moves and turns a coordinate frame and turns it into a matrix. Only origin, forward and up are
 * stored; methods that need the third axis derive it through getXAxis, so it follows each change
 * to the other two. Moves alter only the origin, and rotations alter only the directions.
 */
#include "core/GLFrame.h"

#include "core/VectorMath.h"

#include <cstdio>

namespace {

// v = the upper 3x3 of the column-major matrix m applied to v.
void rotateVector(const float m[16], float v[3])
{
    // The loop overwrites v, so each row needs these copies of the original components.
    const float x = v[0];
    const float y = v[1];
    const float z = v[2];
    for (int i = 0; i < 3; ++i)
        v[i] = m[i] * x + m[4 + i] * y + m[8 + i] * z;
}

// point += direction * amount.
void addScaled(float point[3], const float direction[3], float amount)
{
    point[0] += direction[0] * amount;
    point[1] += direction[1] * amount;
    point[2] += direction[2] * amount;
}

}  // namespace

void GLFrame::setOrigin(const float point[3])
{
    setOrigin(point[0], point[1], point[2]);
}

void GLFrame::setOrigin(float x, float y, float z)
{
    origin[0] = x;
    origin[1] = y;
    origin[2] = z;
}

void GLFrame::getXAxis(float out[3]) const
{
    // The operand order fixes the sign: up (0, 1, 0) and forward (0, 0, -1) give (-1, 0, 0).
    vecCross(out, up, forward);
}

void GLFrame::moveForward(float distance)
{
    addScaled(origin, forward, distance);
}

void GLFrame::moveRight(float distance)
{
    float xAxis[3];
    getXAxis(xAxis);
    addScaled(origin, xAxis, distance);
}

void GLFrame::translateWorld(float dx, float dy, float dz)
{
    origin[0] += dx;
    origin[1] += dy;
    origin[2] += dz;
}

void GLFrame::translateLocal(float dx, float dy, float dz)
{
    float xAxis[3];
    getXAxis(xAxis);
    addScaled(origin, forward, dz);
    addScaled(origin, up, dy);
    addScaled(origin, xAxis, dx);
}

void GLFrame::rotateLocalY(float angle)
{
    float r[16];
    matRotation4x4(r, angle, up[0], up[1], up[2]);
    rotateVector(r, forward);
}

void GLFrame::rotateLocal(float angle, float x, float y, float z)
{
    float xAxis[3];
    getXAxis(xAxis);
    float axis[3];
    // Converts the axis from frame to world coordinates, because up and forward are stored in
    // world coordinates.
    for (int i = 0; i < 3; ++i)
        axis[i] = xAxis[i] * x + up[i] * y + forward[i] * z;
    float r[16];
    matRotation4x4(r, angle, axis[0], axis[1], axis[2]);
    // Both directions turn by the one matrix, built before either changes, which keeps the angle
    // between them.
    rotateVector(r, up);
    rotateVector(r, forward);
}

void GLFrame::getMatrix(float m[16], bool rotationOnly) const
{
    // This fills only m[0] to m[2]; the bottom row is set separately.
    getXAxis(m);
    m[3] = 0.0f;
    for (int i = 0; i < 3; ++i) {
        m[4 + i] = up[i];
        m[8 + i] = forward[i];
        m[12 + i] = rotationOnly ? 0.0f : origin[i];
    }
    m[7] = 0.0f;
    m[11] = 0.0f;
    m[15] = 1.0f;
}

void GLFrame::print() const
{
    float xAxis[3];
    getXAxis(xAxis);
    std::printf("x:\t%f\t%f\t%f\n", xAxis[0], xAxis[1], xAxis[2]);
    std::printf("y:\t%f\t%f\t%f\n", up[0], up[1], up[2]);
    std::printf("z:\t%f\t%f\t%f\n", forward[0], forward[1], forward[2]);
}

#ifndef KAVREL_CORE_GLFRAME_H
#define KAVREL_CORE_GLFRAME_H

/*
  A frame of reference: an origin, a forward direction (the local z axis) and
  an up direction (the local y axis). Every entity embeds one for its position
  and facing, the camera derives from it, a light is placed by one and the
  particle effects follow one.

  The local x axis is never stored: it is always up x forward, so with the
  default axes it points along -x. Forward and up are expected to be unit
  length and perpendicular; nothing renormalises them, and the rotations keep
  them so up to rounding. A frame is a value: owners copy it whole and may
  write its fields directly.
*/

#include "core/Object.h"

class GLFrame : public Object {
public:
    float origin[3] = {0.0f, 0.0f, 0.0f};
    float forward[3] = {0.0f, 0.0f, -1.0f};
    float up[3] = {0.0f, 1.0f, 0.0f};

    float* getOrigin() { return origin; }
    const float* getOrigin() const { return origin; }
    float getOriginX() const { return origin[0]; }
    float getOriginZ() const { return origin[2]; }
    void setOrigin(const float point[3]);
    void setOrigin(float x, float y, float z);

    // The axes, for reading and for writing in place.
    float* getForward() { return forward; }
    const float* getForward() const { return forward; }
    float* getUp() { return up; }
    const float* getUp() const { return up; }

    // out = up x forward, the frame's local x axis.
    void getXAxis(float out[3]) const;

    // origin += forward * distance.
    void moveForward(float distance);
    // origin += (up x forward) * distance.
    void moveRight(float distance);
    // origin += (dx, dy, dz) in world axes.
    void translateWorld(float dx, float dy, float dz);
    // Moves along the frame's own axes: forward * dz, then up * dy, then
    // (up x forward) * dx.
    void translateLocal(float dx, float dy, float dz);

    // Turns forward about up by angle radians; up is unchanged.
    void rotateLocalY(float angle);
    // Turns up and forward by angle radians about an axis given in the frame's
    // own coordinates (x along up x forward, y along up, z along forward). The
    // origin does not move; a zero axis leaves the frame unchanged.
    void rotateLocal(float angle, float x, float y, float z);

    // The column-major model matrix whose columns are up x forward, up,
    // forward and the origin (or zero translation when rotationOnly). It
    // places an object modelled in the frame's local coordinates at the frame.
    void getMatrix(float m[16], bool rotationOnly) const;

    // Debug print of the three axes, one "x:", "y:" and "z:" line each.
    void print() const;
};

#endif

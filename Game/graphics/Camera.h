#ifndef KAVREL_GRAPHICS_CAMERA_H
#define KAVREL_GRAPHICS_CAMERA_H

/*
  The chase camera of play: a frame of reference that follows a target frame
  (the alien's, once a frame). It stands `distance` behind and `height` above
  the target along its own level heading, swings that heading toward the
  target's facing at `turnRate` radians a second with a dead band of 5
  degrees either side, and looks at the point `lookAhead` units ahead of the
  target. The sound listener faces the way the camera does.

  The heading is the level part of the camera's forward axis; the chase keeps
  it from one update to the next. Distances are world units; time is read on
  the camera's own clock.
*/

#include "core/GLFrame.h"
#include "core/Timer.h"

class Camera : public GLFrame {
public:
    // Created on the first call with the frame defaults, no look-ahead and
    // its clock started; the same camera ever after.
    static Camera* getInstance();
    // Deletes the camera and clears the pointer.
    static void destroyInstance();

    // Puts the camera at (x, y, z) facing (0, 0, -1) with no offsets and
    // restarts the chase, so that the next update places the camera without
    // turning it. Up, the look-ahead, the turn rate and the clock are kept.
    void init(float x, float y, float z);
    // Stores the offsets; side is kept but the chase does not use it.
    void setOffsets(float side, float height, float distance);
    void setLookAhead(float d);

    // One step of the chase after target: turn the heading by the time since
    // the previous update, stand behind and above the target, look at it (or
    // ahead of it) and orient the sound listener the same way.
    void update(const GLFrame* target);

    // Multiplies the modelview matrix by the camera's view: the rows are its
    // right, up and backward axes, then the world moves by minus its origin.
    void applyViewTransform() const;

    float side;
    float height;
    float distance;
    // Radians per second; the owner sets it after init (the game uses 2).
    float turnRate;
    // Seconds on clock at the previous update; 0 until the first update
    // after init.
    float lastTime;
    float lookAhead;
    Timer clock;

private:
    Camera();
    ~Camera() override;
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    static Camera* instance;
};

#endif

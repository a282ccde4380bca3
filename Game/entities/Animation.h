#ifndef KAVREL_ENTITIES_ANIMATION_H
#define KAVREL_ENTITIES_ANIMATION_H

/*
  A cycle over a range of model frames, run on its own clock. Every update
  advances the current frame by the whole frames that have elapsed since the
  last advance, wrapping from endFrame to startFrame; the fraction of a frame
  left over is dropped, not carried. A cycle whose duration is FLT_MAX (any
  duration of 0 or below) stays on its frame.

  Invariants: 0 <= startFrame <= endFrame, and currentFrame lies in the
  range. Changing the frames does not restart the clock, so the first update
  after new frames advances by every whole frame of the new rate since the
  last advance. Nothing here knows the model's frame count: the frames a
  script sets must be frames of its model.
*/

#include "core/Object.h"
#include "core/Timer.h"

class Animation : public Object {
public:
    // The cycle startFrame..endFrame lasting duration seconds; the clock
    // starts now.
    Animation(int startFrame, int endFrame, float duration);

    // startFrame = start (0 when negative), endFrame = end (startFrame when
    // below it), then setDuration; the current frame goes to startFrame.
    void setFrames(int start, int end, float newDuration);
    // duration = d when d > 0, else FLT_MAX; secondsPerFrame follows.
    void setDuration(float d);
    // Advances by the whole frames elapsed since the last advance.
    void update();
    // Back to startFrame; the last advance is now.
    void reset();

    int getCurrentFrame() const { return currentFrame; }
    int getStartFrame() const { return startFrame; }
    int getEndFrame() const { return endFrame; }
    float getDuration() const { return duration; }
    float getSecondsPerFrame() const { return secondsPerFrame; }

private:
    // The self-test steps the current frame by hand.
    friend class TestingSweetie;

    Timer timer;
    int currentFrame = 0;
    int startFrame = 0;
    int endFrame = 0;
    float duration = 0.0f;         // seconds per whole cycle
    float secondsPerFrame = 0.0f;  // duration / frames in the cycle
    float lastAdvance = 0.0f;      // seconds on timer
};

#endif

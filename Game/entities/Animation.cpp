#include "entities/Animation.h"

#include <cfloat>
#include <cmath>

Animation::Animation(int start, int end, float newDuration)
{
    setFrames(start, end, newDuration);
    lastAdvance = timer.getElapsedSeconds();
}

void Animation::setFrames(int start, int end, float newDuration)
{
    startFrame = start < 0 ? 0 : start;
    endFrame = end < startFrame ? startFrame : end;
    setDuration(newDuration);
    currentFrame = startFrame;
}

void Animation::setDuration(float d)
{
    duration = d > 0.0f ? d : FLT_MAX;
    secondsPerFrame = duration / float(double(endFrame) - double(startFrame) + 1.0);
}

void Animation::update()
{
    const float now = timer.getElapsedSeconds();
    const double frames = std::trunc(double((now - lastAdvance) / secondsPerFrame));
    // Also false for NaN, which a cycle of no time at all can give.
    if (!(frames > 0.0))
        return;
    // Stepping frame by frame would take as many iterations as frames have
    // elapsed; the remainder over the cycle length lands on the same frame.
    const long long cycle = (long long)endFrame - startFrame + 1;
    const long long steps = (long long)std::fmod(frames, double(cycle));
    currentFrame = int(startFrame + ((long long)currentFrame - startFrame + steps) % cycle);
    lastAdvance = now;
}

void Animation::reset()
{
    currentFrame = startFrame;
    lastAdvance = timer.getElapsedSeconds();
}

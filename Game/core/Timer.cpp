/*
 * Measures elapsed time by storing a start tick and subtracting it from SDL's current one.
 */
#include "core/Timer.h"

#include <SDL.h>

Timer::Timer() : start(SDL_GetTicks()) {}

void Timer::reset()
{
    start = SDL_GetTicks();
}

float Timer::getElapsedSeconds() const
{
    const std::uint32_t elapsedMs = static_cast<std::uint32_t>(SDL_GetTicks()) - start;
    return static_cast<float>(elapsedMs) / 1000.0f;
}

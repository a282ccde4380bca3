/*
 * Replaces SDL_GetTicks with a counter that moves only when advanceClock adds to it.
 */
#include "HandClock.h"

#include <SDL.h>

namespace {

std::uint32_t clockTicks = 100000;

}  // namespace

extern "C" Uint32 SDL_GetTicks(void)
{
    return clockTicks;
}

void advanceClock(std::uint32_t milliseconds)
{
    clockTicks += milliseconds;
}

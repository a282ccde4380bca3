#ifndef KAVREL_CORE_TIMER_H
#define KAVREL_CORE_TIMER_H

/*
  A stopwatch on SDL's millisecond tick counter, read as seconds. Nothing in
  the game runs on a global frame time: whatever moves, animates, fades or
  waits owns a Timer and measures its own time with it. A Timer is a value:
  a copy keeps the start tick.
*/

#include "core/Object.h"

#include <cstdint>

class Timer : public Object {
public:
    // Starts the timer now.
    Timer();

    // Restarts the timer now.
    void reset();

    // Seconds since the start tick. The difference is taken in 32-bit
    // unsigned arithmetic, so it stays right across the wrap of the tick
    // counter (about every 49.7 days).
    float getElapsedSeconds() const;

    // SDL_GetTicks() at construction or at the last reset, in milliseconds.
    // Callers that need the raw tick value read or write it directly.
    std::uint32_t start;
};

#endif

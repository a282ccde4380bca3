#ifndef KAVREL_TESTS_GRAPHICS_HANDCLOCK_H
#define KAVREL_TESTS_GRAPHICS_HANDCLOCK_H

// A clock the particle tests drive by hand: the executable's SDL_GetTicks,
// which every Timer reads, returns ticks that only advanceClock moves. It
// starts well past 0, as the game's clock is by the time an effect runs, so
// that timers zeroed at construction have long expired.

#include <cstdint>

void advanceClock(std::uint32_t milliseconds);

#endif

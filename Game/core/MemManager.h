#ifndef KAVREL_CORE_MEMMANAGER_H
#define KAVREL_CORE_MEMMANAGER_H

/*
  The guarded allocator. Every chunk is laid out as
      start marker (u32 6969) | size (u32) | data (size bytes) | end marker (u32 6969)
  with the end marker immediately after the last data byte, so it is unaligned
  whenever the size is not a multiple of 4. Freeing checks both markers and
  refuses, with a log line, a pointer that is not the data of a live chunk or a
  chunk whose data was overrun. The allocator keeps no state of its own.
*/

#include <cstdint>

// Marker word at both ends of every guarded chunk.
constexpr std::uint32_t MEM_MARKER = 6969;

// Allocates a chunk of size data bytes (0 is valid) and returns its data, or
// null with the "Out of memory." line when the heap is exhausted. The data is
// not initialised.
void* memAlloc(std::uint32_t size);

// Frees a chunk that memAlloc returned and returns its data size. A null
// pointer returns 0 silently; a bad start or end marker logs its line, frees
// nothing and returns 0.
std::uint32_t memFree(void* p);

#endif

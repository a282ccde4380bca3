#ifndef KAVREL_TESTS_SUPPORT_GUARDEDCHUNKS_H
#define KAVREL_TESTS_SUPPORT_GUARDEDCHUNKS_H

/*
  The guarded allocator keeps no state of its own, so a test that wants to
  know what it holds counts its live chunks from outside. An executable that
  links kavrel_guarded_chunks is linked with --wrap for memAlloc and memFree,
  which routes every call the game's libraries make through counting
  wrappers on the way to the real functions. Only the game's own objects are
  counted: what other threads or libraries allocate with malloc is not, so
  the figures do not move with the machine's load.
*/

#include <cstddef>

// The chunks that memAlloc handed out and memFree has not taken back.
std::size_t liveGuardedChunks();
// The data bytes of those chunks.
long long liveGuardedBytes();

#endif

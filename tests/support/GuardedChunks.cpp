#include "support/GuardedChunks.h"

#include <cstdint>
#include <unordered_map>

namespace {

// The live chunks by data pointer, with their sizes. Never destroyed, since
// the game's singletons free their chunks after static destruction began.
std::unordered_map<void*, std::uint32_t>& liveChunks()
{
    static auto* chunks = new std::unordered_map<void*, std::uint32_t>();
    return *chunks;
}

}  // namespace

extern "C" void* __real__Z8memAllocj(std::uint32_t size);
extern "C" std::uint32_t __real__Z7memFreePv(void* p);

extern "C" void* __wrap__Z8memAllocj(std::uint32_t size)
{
    void* const data = __real__Z8memAllocj(size);
    if (data)
        liveChunks()[data] = size;
    return data;
}

extern "C" std::uint32_t __wrap__Z7memFreePv(void* p)
{
    liveChunks().erase(p);
    return __real__Z7memFreePv(p);
}

std::size_t liveGuardedChunks()
{
    return liveChunks().size();
}

long long liveGuardedBytes()
{
    long long bytes = 0;
    for (const auto& chunk : liveChunks())
        bytes += chunk.second;
    return bytes;
}

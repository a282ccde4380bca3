#include "core/Object.h"

#include "core/Log.h"
#include "core/MemManager.h"

#include <cstdint>
#include <cstring>

namespace {

// A guarded chunk records its size in 32 bits. A larger request, possible on a
// 64-bit build, is refused like an exhausted heap: truncating it would hand out
// a chunk smaller than the object or array about to be built in it.
void* allocateObjectChunk(std::size_t numBytes)
{
    if (numBytes > UINT32_MAX) {
        LOG_ERROR("Out of memory.\n");
        return nullptr;
    }
    return memAlloc(static_cast<std::uint32_t>(numBytes));
}

}  // namespace

Object::~Object() = default;

void* Object::operator new(std::size_t size) noexcept
{
    return allocateObjectChunk(size);
}

void Object::operator delete(void* p)
{
    memFree(p);
}

void* Object::operator new[](std::size_t numBytes, std::size_t numObjects) noexcept
{
    void* chunk = allocateObjectChunk(numBytes);
    if (chunk) {
        const std::uint32_t count = static_cast<std::uint32_t>(numObjects);
        std::memcpy(chunk, &count, sizeof count);
    }
    return chunk;
}

void Object::operator delete[](void* p)
{
    memFree(p);
}

void Object::operator delete[](void*, std::size_t)
{
    LOG_ERROR("exception raised in operator new[](size_t numBytes, size_t numObjects)\n");
}

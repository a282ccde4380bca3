#include "core/MemManager.h"

#include "core/Log.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t HEADER_BYTES = 8;
constexpr std::size_t OVERHEAD_BYTES = 12;

// The markers are read and written byte-wise: the end marker sits right after
// the data and is unaligned for most sizes.
std::uint32_t readWord(const unsigned char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

void writeWord(unsigned char* at, std::uint32_t word)
{
    std::memcpy(at, &word, sizeof word);
}

// These lines name the allocator's source with its folders, unlike every
// other log line of the program.
void logAllocatorError(int line, const char* message)
{
    logLine("<ERROR>", __FILE__, line, message);
}

}  // namespace

void* memAlloc(std::uint32_t size)
{
    unsigned char* chunk = static_cast<unsigned char*>(std::malloc(std::size_t(size) + OVERHEAD_BYTES));
    if (!chunk) {
        logAllocatorError(__LINE__, "Out of memory.\n");
        return nullptr;
    }
    unsigned char* data = chunk + HEADER_BYTES;
    writeWord(chunk, MEM_MARKER);
    writeWord(chunk + 4, size);
    writeWord(data + size, MEM_MARKER);
    return data;
}

std::uint32_t memFree(void* p)
{
    if (!p)
        return 0;
    unsigned char* data = static_cast<unsigned char*>(p);
    unsigned char* chunk = data - HEADER_BYTES;
    if (readWord(chunk) != MEM_MARKER) {
        logAllocatorError(__LINE__, "Unable to free memory: invalid start marker.\n");
        return 0;
    }
    writeWord(chunk, 0);
    const std::uint32_t size = readWord(chunk + 4);
    if (readWord(data + size) != MEM_MARKER) {
        logAllocatorError(__LINE__, "Unable to free memory: invalid end marker.\n");
        return 0;
    }
    writeWord(data + size, 0);
    std::free(chunk);
    return size;
}

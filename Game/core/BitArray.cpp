/*
 * Packs bits into a heap buffer that grows on demand. Writes go through bitArraySet, which calls
 * bitArrayGrow until the target byte exists, while reads only test the capacity. Capacity is in
 * bytes but count is in bits.
 */
#include "core/BitArray.h"

#include "core/MemManager.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::uint32_t BITS_PER_BYTE = 8;

std::uint32_t grownCapacity(std::uint32_t capacity)
{
    // Scaling by 1.5 would leave 0 and 1 unchanged, so these step by one: 0, 1, 2, 3, 4, 6, 9.
    if (capacity < 2)
        return capacity + 1;
    return static_cast<std::uint32_t>(capacity * 1.5);
}

}  // namespace

void bitArrayInit(BitArray& bits, std::uint32_t bytes)
{
    bits = BitArray{};
    unsigned char* data = static_cast<unsigned char*>(memAlloc(bytes));
    if (!data)
        return;
    std::memset(data, 0, bytes);
    bits.data = data;
    bits.capacity = bytes;
}

void bitArrayFree(BitArray& bits)
{
    memFree(bits.data);
    bits = BitArray{};
}

void bitArrayClear(BitArray& bits)
{
    if (bits.data)
        std::memset(bits.data, 0, bits.capacity);
    bits.count = 0;
}

void bitArraySet(BitArray& bits, int bit, bool value)
{
    const std::uint32_t index = static_cast<std::uint32_t>(bit);
    const std::uint32_t byte = index / BITS_PER_BYTE;
    while (byte >= bits.capacity) {
        const std::uint32_t before = bits.capacity;
        bitArrayGrow(bits);
        // An unchanged capacity is how a failed allocation shows here; without this test the loop
        // would spin while allocations fail.
        if (bits.capacity == before)
            return;
    }
    if (index + 1 > bits.count)
        bits.count = index + 1;
    // Bit 13 lands in byte 1 with mask 1 << 5 = 32.
    const unsigned char mask = static_cast<unsigned char>(1u << (index % BITS_PER_BYTE));
    if (value)
        bits.data[byte] |= mask;
    else
        bits.data[byte] &= static_cast<unsigned char>(~mask);
}

bool bitArrayGet(const BitArray& bits, std::uint32_t bit)
{
    const std::uint32_t byte = bit / BITS_PER_BYTE;
    if (byte >= bits.capacity)
        return false;
    return (bits.data[byte] >> (bit % BITS_PER_BYTE)) & 1u;
}

void bitArrayGrow(BitArray& bits)
{
    const std::uint32_t capacity = grownCapacity(bits.capacity);
    unsigned char* data = static_cast<unsigned char*>(memAlloc(capacity));
    if (!data)
        return;
    // Zeroing first makes the added tail read false; the old bytes then overwrite the front.
    std::memset(data, 0, capacity);
    if (bits.data)
        std::memcpy(data, bits.data, bits.capacity);
    memFree(bits.data);
    bits.data = data;
    bits.capacity = capacity;
}

void bitArrayPrint(const BitArray& bits)
{
    for (std::uint32_t i = 0; i < bits.count; ++i)
        std::printf("%s", bitArrayGet(bits, i) ? "1" : "0");
}

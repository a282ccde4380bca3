/*
 * Drives the BitArray functions on one record, from init through growth, clear and free to a
 * growth that the heap refuses. Writes go through bitArraySet, which enlarges the buffer when the
 * bit's byte is missing, and reads go through bitArrayGet. The record's capacity counts bytes
 * while its count counts bits, so the checks multiply capacity by eight to cover the whole buffer.
 */
#include "core/BitArray.h"

#include "core/MemManager.h"

#include "HeapLimit.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

// The buffer must be a guarded chunk of exactly capacity bytes.
std::uint32_t chunkSize(const BitArray& bits)
{
    // The size is read from the four bytes just before the data pointer, so the record must own a
    // buffer: a zeroed or freed record has a null pointer here. Copying the bytes avoids assuming
    // any alignment.
    std::uint32_t size;
    std::memcpy(&size, bits.data - 4, sizeof size);
    return size;
}

// Every bit below limit reads as expected: true for the members of set.
void expectBits(const BitArray& bits, std::uint32_t limit, const std::set<std::uint32_t>& set)
{
    // A failed assertion returns from this helper only; the calling test carries on.
    for (std::uint32_t i = 0; i < limit; ++i)
        ASSERT_EQ(bitArrayGet(bits, i), set.count(i) == 1) << "bit " << i;
}

// The record starts zeroed and is freed even when an assertion ends a test early. Tests that free
// it themselves therefore rely on a second free being harmless.
class BitArrayTest : public testing::Test {
protected:
    void TearDown() override { bitArrayFree(bits); }
    BitArray bits{};
};

TEST_F(BitArrayTest, InitGivesAnEmptyZeroedGuardedBuffer)
{
    bitArrayInit(bits, 3);
    EXPECT_EQ(bits.capacity, 3u);
    EXPECT_EQ(bits.count, 0u);
    ASSERT_NE(bits.data, nullptr);
    EXPECT_EQ(chunkSize(bits), 3u);
    expectBits(bits, 24, {});
}

TEST_F(BitArrayTest, SettingBitsGrowsOnlyWhenTheByteIsMissing)
{
    bitArrayInit(bits, 1);
    // Bit 7 is the last bit of byte 0, so one byte is enough; bit 8 is the first of byte 1 and
    // forces growth.
    bitArraySet(bits, 7, true);
    EXPECT_EQ(bits.capacity, 1u);
    EXPECT_EQ(bits.count, 8u);
    bitArraySet(bits, 8, true);
    EXPECT_EQ(bits.capacity, 2u);
    EXPECT_EQ(bits.count, 9u);
    // Bits fill a byte from its least significant end: bit 7 gives 0x80 in byte 0, bit 8 gives
    // 0x01 in byte 1.
    EXPECT_EQ(bits.data[0], 0x80);
    EXPECT_EQ(bits.data[1], 0x01);
    expectBits(bits, 16, {7, 8});
}

TEST_F(BitArrayTest, CountIsOneMoreThanTheHighestBitEverWritten)
{
    struct Write {
        int bit;
        bool value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        std::uint32_t count;
        std::set<std::uint32_t> set;
    };
    const Case cases[] = {
        {"a cleared bit still counts", {{3, false}}, 4, {}},
        {"a lower write keeps the count", {{10, true}, {2, true}}, 11, {2, 10}},
        {"clearing below the count keeps it", {{10, true}, {10, false}, {4, false}}, 11, {}},
        {"rewriting a bit", {{0, true}, {0, false}, {0, true}}, 1, {0}},
        {"clearing a bit spares its neighbours", {{1, true}, {2, true}, {9, true}, {2, false}}, 10, {1, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bitArrayInit(bits, 1);
        for (const Write& w : c.writes)
            bitArraySet(bits, w.bit, w.value);
        EXPECT_EQ(bits.count, c.count);
        // Checking up to the capacity, not the count, also proves that the bits past the count are
        // clear.
        expectBits(bits, 8 * bits.capacity, c.set);
        bitArrayFree(bits);
    }
}

TEST_F(BitArrayTest, GrowthAddsOneByteBelowTwoThenHalfAgainAndKeepsTheBits)
{
    bitArrayInit(bits, 0);
    // From two bytes on, half the capacity is added, rounded down: 3 + 1 = 4, 9 + 4 = 13, 19 + 9 =
    // 28.
    const std::uint32_t expected[] = {1, 2, 3, 4, 6, 9, 13, 19, 28, 42};
    std::set<std::uint32_t> set;
    for (const std::uint32_t capacity : expected) {
        // Mark the last bit of the buffer so far, then check all survive.
        if (bits.capacity > 0) {
            // With 3 bytes this is bit 23, still inside the buffer, so the write itself causes no
            // growth.
            const std::uint32_t last = 8 * bits.capacity - 1;
            bitArraySet(bits, static_cast<int>(last), true);
            set.insert(last);
        }
        const std::uint32_t count = bits.count;
        bitArrayGrow(bits);
        ASSERT_EQ(bits.capacity, capacity);
        EXPECT_EQ(chunkSize(bits), capacity);
        EXPECT_EQ(bits.count, count);
        expectBits(bits, 8 * capacity, set);
    }

    // The sequence above never passes through five: 5 + 2 = 7.
    BitArray five{};
    bitArrayInit(five, 5);
    bitArrayGrow(five);
    EXPECT_EQ(five.capacity, 7u);
    bitArrayFree(five);
}

TEST_F(BitArrayTest, FarBitGrowsStepByStepPastItsByte)
{
    bitArrayInit(bits, 1);
    bitArraySet(bits, 20000, true);
    // 1, 2, 3, 4, 6, 9, 13, ..., 1599, 2398, 3597: the first capacity that
    // holds byte 2500.
    EXPECT_EQ(bits.capacity, 3597u);
    EXPECT_EQ(bits.count, 20001u);
    expectBits(bits, 8 * bits.capacity, {20000});
}

TEST_F(BitArrayTest, ZeroedRecordGrowsOnItsFirstWrite)
{
    // No init comes first: the fixture's zeroed record has no buffer, and growth takes it from 0
    // to 1 byte.
    bitArraySet(bits, 5, true);
    EXPECT_EQ(bits.capacity, 1u);
    EXPECT_EQ(bits.count, 6u);
    expectBits(bits, 8, {5});
}

TEST_F(BitArrayTest, ReadBeyondTheBufferIsFalseAndGrowsNothing)
{
    bitArrayInit(bits, 2);
    bitArraySet(bits, 15, true);
    // Two bytes hold bits 0 to 15, so 16 is the first index outside.
    EXPECT_FALSE(bitArrayGet(bits, 16));
    EXPECT_FALSE(bitArrayGet(bits, UINT32_MAX));
    EXPECT_EQ(bits.capacity, 2u);
    EXPECT_EQ(bits.count, 16u);
}

TEST_F(BitArrayTest, ClearKeepsTheBufferAndForgetsTheBits)
{
    bitArrayInit(bits, 4);
    bitArraySet(bits, 1, true);
    // Bit 70 lies in byte 8, so the buffer grows from 4 through 6 to 9 bytes; the pointer and
    // capacity are noted after that.
    bitArraySet(bits, 70, true);
    const unsigned char* buffer = bits.data;
    const std::uint32_t capacity = bits.capacity;
    bitArrayClear(bits);
    EXPECT_EQ(bits.capacity, capacity);
    EXPECT_EQ(bits.data, buffer);
    EXPECT_EQ(bits.count, 0u);
    expectBits(bits, 8 * capacity, {});
}

TEST_F(BitArrayTest, FreeZeroesTheRecordForANewStart)
{
    bitArrayInit(bits, 4);
    bitArraySet(bits, 9, true);
    testing::internal::CaptureStdout();
    bitArrayFree(bits);
    bitArrayFree(bits);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bits.capacity, 0u);
    EXPECT_EQ(bits.count, 0u);
    EXPECT_EQ(bits.data, nullptr);

    bitArrayInit(bits, 1);
    EXPECT_EQ(bits.count, 0u);
    expectBits(bits, 8, {});
}

TEST_F(BitArrayTest, PrintShowsTheCountedBits)
{
    bitArrayInit(bits, 2);
    bitArraySet(bits, 0, true);
    bitArraySet(bits, 2, true);
    // Writing false to bit 9 still raises the count to 10, so ten digits are printed, not the
    // buffer's sixteen.
    bitArraySet(bits, 9, false);
    testing::internal::CaptureStdout();
    bitArrayPrint(bits);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "1010000000");
}

TEST(BitArrayDeathTest, GrowthTheHeapCannotSupplyLeavesTheArrayAsItWas)
{
    // The statement runs in a child process, so the heap limit and the exits don't touch the other
    // tests. INT_MAX lies in byte 268435455, which needs 256 MiB where only 64 MiB more are
    // allowed. Smaller growth steps may succeed first, so the capacity is checked against the
    // chunk instead of a fixed number. Exit code 2 means the limit could not be set, 1 that the
    // array changed. The captured output is passed on through stderr, which is the stream the
    // pattern is matched against.
    EXPECT_EXIT(
        {
            BitArray bits{};
            bitArrayInit(bits, 1);
            bitArraySet(bits, 3, true);
            if (!limitHeapToCurrentPlus(64u << 20))
                std::exit(2);
            testing::internal::CaptureStdout();
            bitArraySet(bits, INT_MAX, true);
            const std::string output = testing::internal::GetCapturedStdout();
            const bool kept = bits.count == 4 && bitArrayGet(bits, 3) && bits.capacity < (INT_MAX / 8u) &&
                              chunkSize(bits) == bits.capacity;
            std::fprintf(stderr, "%s:%s", kept ? "kept" : "changed", output.c_str());
            std::exit(kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "kept:<ERROR> \\[[^]]*MemManager\\.cpp:[0-9]+\\]\tOut of memory\\.");
}

}  // namespace

#include "core/MemManager.h"

#include "HeapLimit.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

std::uint32_t wordAt(const unsigned char* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// The allocator's lines name its source with the folders the build gave it.
bool isAllocatorLine(const std::string& output, const std::string& message)
{
    const std::regex line("<ERROR> \\[[^\\]]*/core/MemManager\\.cpp:[0-9]+\\]\t" + message + "\n");
    return std::regex_match(output, line);
}

TEST(MemAlloc, ChunkHoldsMarkersAndSizeAroundTheDataAndFreesSilently)
{
    for (const std::uint32_t size : {0u, 1u, 9u, 16u, 4099u}) {
        SCOPED_TRACE(size);
        testing::internal::CaptureStdout();
        unsigned char* data = static_cast<unsigned char*>(memAlloc(size));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % 8, 0u);
        EXPECT_EQ(wordAt(data - 8), MEM_MARKER);
        EXPECT_EQ(wordAt(data - 4), size);
        // Right after the last data byte, unaligned for sizes like 9.
        EXPECT_EQ(wordAt(data + size), MEM_MARKER);
        std::memset(data, 0xA5, size);
        EXPECT_EQ(memFree(data), size);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
}

TEST(MemFree, OverrunChunkIsReportedAndKept)
{
    // Deliberately left allocated: the allocator never reuses damaged memory.
    unsigned char* data = static_cast<unsigned char*>(memAlloc(1));
    ASSERT_NE(data, nullptr);
    data[1] = 0;

    testing::internal::CaptureStdout();
    EXPECT_EQ(memFree(data), 0u);
    EXPECT_TRUE(isAllocatorLine(testing::internal::GetCapturedStdout(),
                                "Unable to free memory: invalid end marker\\."));

    // The chunk is still there, its start marker cleared, so a second free is
    // refused at the start marker.
    EXPECT_EQ(wordAt(data - 8), 0u);
    EXPECT_EQ(wordAt(data - 4), 1u);
    testing::internal::CaptureStdout();
    EXPECT_EQ(memFree(data), 0u);
    EXPECT_TRUE(isAllocatorLine(testing::internal::GetCapturedStdout(),
                                "Unable to free memory: invalid start marker\\."));

    // The allocator keeps the chunk for good; the test hands it back to the
    // heap itself, from the start of its 8-byte header.
    std::free(data - 8);
}

TEST(MemFree, PointerIntoAChunkIsRefusedAndChangesNothing)
{
    constexpr std::uint32_t size = 32;
    unsigned char* data = static_cast<unsigned char*>(memAlloc(size));
    ASSERT_NE(data, nullptr);
    std::memset(data, 0, size);

    testing::internal::CaptureStdout();
    EXPECT_EQ(memFree(data + 16), 0u);
    EXPECT_TRUE(isAllocatorLine(testing::internal::GetCapturedStdout(),
                                "Unable to free memory: invalid start marker\\."));
    for (std::uint32_t i = 0; i < size; ++i)
        ASSERT_EQ(data[i], 0) << "byte " << i;

    testing::internal::CaptureStdout();
    EXPECT_EQ(memFree(data), size);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MemFree, NullPointerReturnsZeroSilently)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(memFree(nullptr), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(MemAllocDeathTest, ExhaustedHeapLogsAndReturnsNull)
{
    EXPECT_EXIT(
        {
            if (!limitHeapToCurrentPlus(64u << 20))
                std::exit(2);
            testing::internal::CaptureStdout();
            void* data = memAlloc(512u << 20);
            const std::string output = testing::internal::GetCapturedStdout();
            std::fprintf(stderr, "%s:%s", data ? "allocated" : "null", output.c_str());
            std::exit(data == nullptr && isAllocatorLine(output, "Out of memory\\.") ? 0 : 1);
        },
        testing::ExitedWithCode(0), "null:");
}

}  // namespace

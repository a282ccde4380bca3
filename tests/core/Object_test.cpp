/*
 * Checks how Object's own operator new and delete place objects in the guarded chunks of
 * MemManager. The tests read the start marker and size from the 8 bytes in front of a chunk's
 * data, then free the chunk and compare the captured stdout, where a refused free would show up as
 * a line. Destroyed Sixteen objects are counted in a static that outlives a test, so tests reset
 * it before use.
 */
#include "core/Object.h"

#include "core/MemManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>

namespace {

std::uint32_t wordAt(const void* at)
{
    std::uint32_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

const unsigned char* bytesOf(const void* p)
{
    return static_cast<const unsigned char*>(p);
}

// regex_match must cover the whole output, so a second line or stray text fails the check. The
// message is itself a pattern, which is why callers escape dots, brackets and parentheses.
bool isObjectLine(const std::string& output, const std::string& message)
{
    const std::regex line("<ERROR> \\[Object\\.cpp:[0-9]+\\]\t" + message + "\n");
    return std::regex_match(output, line);
}

// 16 bytes on x86-64: the vtable pointer and one double.
class Sixteen : public Object {
public:
    ~Sixteen() override { ++destroyed; }
    double value = 2.5;
    static int destroyed;
};
int Sixteen::destroyed = 0;
static_assert(sizeof(Sixteen) == 16, "the array layout below assumes a 16-byte class");

TEST(Object, SingleObjectLivesInAGuardedChunkAndDiesThroughItsBase)
{
    Sixteen::destroyed = 0;
    Sixteen* object = new Sixteen;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(wordAt(bytesOf(object) - 8), MEM_MARKER);
    EXPECT_EQ(wordAt(bytesOf(object) - 4), sizeof(Sixteen));

    testing::internal::CaptureStdout();
    // Deleting through the base reaches ~Sixteen because the destructor is virtual.
    Object* base = object;
    delete base;
    EXPECT_EQ(Sixteen::destroyed, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Object, ArrayKeepsItsCountInTheChunksFirstWord)
{
    Sixteen::destroyed = 0;
    Sixteen* array = new (10) Sixteen[10];
    ASSERT_NE(array, nullptr);
    // x86-64 puts an 8-byte element count in front of the elements.
    const unsigned char* chunk = bytesOf(array) - 8;
    EXPECT_EQ(wordAt(chunk - 8), MEM_MARKER);
    // 168 is the 8-byte count plus 10 elements of 16 bytes.
    EXPECT_EQ(wordAt(chunk - 4), 168u);
    EXPECT_EQ(wordAt(chunk), 10u);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(array[i].value, 2.5) << "element " << i;

    testing::internal::CaptureStdout();
    delete[] array;
    EXPECT_EQ(Sixteen::destroyed, 10);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Object, ArrayAllocationStoresTheCountItself)
{
    // Called directly, without a new expression, so no count written by the compiler can hide what
    // the operator itself stores.
    void* chunk = Object::operator new[](44, 10);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(wordAt(chunk), 10u);
    EXPECT_EQ(wordAt(bytesOf(chunk) - 4), 44u);
    testing::internal::CaptureStdout();
    Object::operator delete[](chunk);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Object, FailedArrayConstructionReportsAndFreesNothing)
{
    void* chunk = Object::operator new[](24, 2);
    ASSERT_NE(chunk, nullptr);
    // The compiler takes this form for a sized delete and would flag the
    // later free as a use after free; the volatile copy keeps it out of sight.
    void* volatile stillAllocated = chunk;
    testing::internal::CaptureStdout();
    // This form pairs with new (count) and is what the language calls when an element's
    // constructor throws. The 24 returned by memFree below shows that the chunk is still allocated
    // with its size intact.
    Object::operator delete[](chunk, 2);
    EXPECT_TRUE(isObjectLine(testing::internal::GetCapturedStdout(),
                             "exception raised in operator new\\[\\]\\(size_t numBytes, size_t numObjects\\)"));
    EXPECT_EQ(memFree(stillAllocated), 24u);
}

TEST(Object, RequestBeyondA32BitSizeIsRefused)
{
    // Cut to 32 bits this is 16, since 4294967295 + 17 = 2^32 + 16, so a plain narrowing would
    // hand out a tiny chunk instead of failing.
    const std::size_t tooLarge = std::size_t(UINT32_MAX) + 17;

    testing::internal::CaptureStdout();
    EXPECT_EQ(Object::operator new(tooLarge), nullptr);
    EXPECT_TRUE(isObjectLine(testing::internal::GetCapturedStdout(), "Out of memory\\."));

    testing::internal::CaptureStdout();
    EXPECT_EQ(Object::operator new[](tooLarge, 1), nullptr);
    EXPECT_TRUE(isObjectLine(testing::internal::GetCapturedStdout(), "Out of memory\\."));
}

TEST(Object, DeletingNullDoesNothing)
{
    testing::internal::CaptureStdout();
    Object* single = nullptr;
    delete single;
    Sixteen* array = nullptr;
    delete[] array;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

}  // namespace

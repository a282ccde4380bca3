/*
 * Checks the exact text toString gives for integers, floating-point numbers, pointers and truth
 * values. Tables of results beside their expected texts go through expectTexts. Integers take a
 * radix, and an unsupported one yields an empty string plus a log line on stdout. The limits in
 * the tables assume a 64-bit long.
 */
#include "core/ToString.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <regex>
#include <string>

namespace {

struct Case {
    std::string text;
    const char* expected;
};

// An expected pointer may come from a temporary string in the braced list, since such temporaries
// live until the statement with the call ends.
void expectTexts(const std::initializer_list<Case>& cases)
{
    for (const Case& c : cases)
        EXPECT_EQ(c.text, c.expected);
}

TEST(ToString, IntegersInRadix10)
{
    expectTexts({
        {toString(-42, 10), "-42"},
        {toString(0, 10), "0"},
        {toString(INT_MAX, 10), "2147483647"},
        {toString(INT_MIN, 10), "-2147483648"},
        {toString(static_cast<short>(-1), 10), "-1"},
        {toString(static_cast<short>(SHRT_MIN), 10), "-32768"},
        {toString(static_cast<unsigned short>(65535), 10), "65535"},
        {toString(7u, 10), "7"},
        {toString(4294967295u, 10), "4294967295"},
        {toString(-9000000000L, 10), "-9000000000"},
        {toString(LONG_MIN, 10), "-9223372036854775808"},
        {toString(ULONG_MAX, 10), "18446744073709551615"},
    });
}

// Negative values appear in two's complement. A short is widened to int first, so short -1 gives
// eight f, while unsigned short 65535 stays ffff. In octal, -8 is the text of 2^32 - 8.
TEST(ToString, IntegersInRadix16And8ShowTheBitsOfTheirWidth)
{
    expectTexts({
        {toString(255, 16), "ff"},
        {toString(0xABCu, 16), "abc"},
        {toString(-1, 16), "ffffffff"},
        {toString(static_cast<short>(-1), 16), "ffffffff"},
        {toString(static_cast<unsigned short>(65535), 16), "ffff"},
        {toString(-1L, 16), "ffffffffffffffff"},
        {toString(8, 8), "10"},
        {toString(-8, 8), "37777777770"},
        {toString(ULONG_MAX, 8), "1777777777777777777777"},
    });
}

TEST(ToString, UnsupportedRadixLogsAndGivesNoText)
{
    for (const int radix : {0, 2, 36, -10}) {
        SCOPED_TRACE(radix);
        testing::internal::CaptureStdout();
        EXPECT_EQ(toString(5, radix), "");
        EXPECT_EQ(toString(5u, radix), "");
        const std::string output = testing::internal::GetCapturedStdout();
        const std::string line =
            "<ERROR> \\[ToString\\.cpp:[0-9]+\\]\ttoString: unsupported radix " + std::to_string(radix) + "\\.\n";
        // One line comes from the signed call and one from the unsigned call; regex_match allows
        // nothing besides.
        EXPECT_TRUE(std::regex_match(output, std::regex("(" + line + "){2}"))) << output;
    }
}

// Trailing zeros are dropped, and the exponent form takes over when the decimal exponent is under
// -4 or at least 24: 1e-4 stays plain, 1e-5 does not. The double nearest 1e24 lies just below it
// and still fits in 24 digits. A long double is expected to read like the double of the same
// value.
TEST(ToString, FloatingPointWithTwentyFourSignificantDigits)
{
    expectTexts({
        {toString(0.1f), "0.100000001490116119384766"},
        {toString(0.5), "0.5"},
        {toString(1.0), "1"},
        {toString(-2.25f), "-2.25"},
        {toString(123456.75), "123456.75"},
        {toString(1.0 / 3), "0.333333333333333314829616"},
        {toString(1e-4), "0.000100000000000000004792174"},
        {toString(1e-5), "1.00000000000000008180305e-05"},
        {toString(1e24), "999999999999999983222784"},
        {toString(1e30), "1.00000000000000001988462e+30"},
        {toString(0.1L), toString(0.1).c_str()},
    });
}

TEST(ToString, LongestFloatingPointTextIsWhole)
{
    // A sign, 24 digits, a point and e-324 make 31 characters, so a text cut short would show
    // here. Reading it back must give the same double, for which 17 significant digits already
    // suffice.
    const double smallest = -std::numeric_limits<double>::denorm_min();
    const std::string text = toString(smallest);
    EXPECT_EQ(text, "-4.94065645841246544176569e-324");
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), smallest);
    const double largest = -std::numeric_limits<double>::max();
    EXPECT_EQ(std::strtod(toString(largest).c_str(), nullptr), largest);
}

// Addresses are padded to eight upper-case hex digits, so 2748 = 0xABC becomes 0x00000ABC, and
// longer ones are shown in full.
TEST(ToString, PointersAndTruthValues)
{
    expectTexts({
        {toString(static_cast<const void*>(nullptr)), "0x00000000"},
        {toString(reinterpret_cast<const void*>(std::uintptr_t(2748))), "0x00000ABC"},
        {toString(reinterpret_cast<const void*>(std::uintptr_t(0x123456789ABCDEF0))), "0x123456789ABCDEF0"},
        {toString(true), "true"},
        {toString(false), "false"},
    });
}

}  // namespace

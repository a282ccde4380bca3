/*
 * Pins down how script functions read their arguments from the Lua stack. Each test pushes values
 * straight through the C API, so the stack looks like the frame of a called C function, and then
 * reads them by position, counted from either end. Covered are the conversion to whole numbers,
 * positions that hold no argument, text and truth, and where an optional entity id is expected for
 * a given number of arguments.
 */
#include "script/ScriptArguments.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

// A state whose stack holds exactly the pushed values, as a C function's
// frame holds exactly the arguments of its call.
class ScriptArgumentsTest : public testing::Test {
protected:
    ScriptArgumentsTest() : L(luaL_newstate()) {}
    ~ScriptArgumentsTest() override { lua_close(L); }

    lua_State* L;
};

TEST_F(ScriptArgumentsTest, WholeNumbersAreCutTowardZeroAndRefusedBeyondInt)
{
    struct Case {
        const char* what;
        std::function<void(lua_State*)> push;
        std::optional<int> expected;
    };
    // 2^31, one more than INT_MAX. A double holds it and its neighbours at a distance of 0.5
    // exactly, so the limits below are tested without rounding.
    const double huge = std::ldexp(1.0, 31);
    // The fraction is cut off before the range is judged: 2^31 - 0.5 becomes 2147483647 and still
    // fits, while 2^31 itself yields no value. A table isn't refused but reads as 0.
    const Case cases[] = {
        {"3.9", [](lua_State* L) { lua_pushnumber(L, 3.9); }, 3},
        {"-0.5", [](lua_State* L) { lua_pushnumber(L, -0.5); }, 0},
        {"-3.9", [](lua_State* L) { lua_pushnumber(L, -3.9); }, -3},
        {"text 12.7", [](lua_State* L) { lua_pushstring(L, "12.7"); }, 12},
        {"a table", [](lua_State* L) { lua_newtable(L); }, 0},
        {"2^31 - 0.5", [huge](lua_State* L) { lua_pushnumber(L, huge - 0.5); }, INT_MAX},
        {"-2^31 - 0.5", [huge](lua_State* L) { lua_pushnumber(L, -huge - 0.5); }, INT_MIN},
        {"2^31", [huge](lua_State* L) { lua_pushnumber(L, huge); }, std::nullopt},
        {"-2^31 - 1", [huge](lua_State* L) { lua_pushnumber(L, -huge - 1.0); }, std::nullopt},
        {"NaN", [](lua_State* L) { lua_pushnumber(L, std::nan("")); }, std::nullopt},
        {"infinity", [](lua_State* L) { lua_pushnumber(L, HUGE_VAL); }, std::nullopt},
        {"-infinity", [](lua_State* L) { lua_pushnumber(L, -HUGE_VAL); }, std::nullopt},
        {"text 1e300", [](lua_State* L) { lua_pushstring(L, "1e300"); }, std::nullopt},
    };
    for (const Case& c : cases) {
        // With one value on the stack, -1 and 1 name the same argument, so both ways of counting
        // must agree.
        lua_settop(L, 0);
        c.push(L);
        EXPECT_EQ(wholeArgument(L, -1), c.expected) << c.what;
        EXPECT_EQ(wholeArgument(L, 1), c.expected) << c.what;
    }
}

TEST_F(ScriptArgumentsTest, PositionsBeyondThePassedArgumentsReadAsNil)
{
    lua_pushnumber(L, 7.0);
    lua_pushstring(L, "text");
    // Two values are pushed, so 1, 2, -1 and -2 are the positions in use. These four lie just
    // outside or, like 0, name nothing.
    for (const int position : {-3, -4, 3, 0}) {
        EXPECT_FALSE(isPassed(L, position)) << position;
        EXPECT_EQ(numberArgument(L, position), 0.0) << position;
        EXPECT_EQ(wholeArgument(L, position), 0) << position;
        EXPECT_EQ(textArgument(L, position), nullptr) << position;
        EXPECT_FALSE(truthArgument(L, position)) << position;
    }
    EXPECT_EQ(floatArgument(L, -2), 7.0f);
    EXPECT_STREQ(textArgument(L, -1), "text");
    // Reading arguments neither pushes nor pops.
    EXPECT_EQ(lua_gettop(L), 2);
}

TEST_F(ScriptArgumentsTest, TextAndTruthFollowLua)
{
    struct Case {
        const char* what;
        std::function<void(lua_State*)> push;
        const char* text;  // null: no text
        bool truth;
    };
    // Only nil and false are untrue in Lua; 0 and empty text count as true, unlike in C++. Numbers
    // have a text, tables and booleans have none.
    const Case cases[] = {
        {"the number 12", [](lua_State* L) { lua_pushnumber(L, 12); }, "12", true},
        {"the number 0", [](lua_State* L) { lua_pushnumber(L, 0); }, "0", true},
        {"text", [](lua_State* L) { lua_pushstring(L, "abc"); }, "abc", true},
        {"empty text", [](lua_State* L) { lua_pushstring(L, ""); }, "", true},
        {"a table", [](lua_State* L) { lua_newtable(L); }, nullptr, true},
        {"false", [](lua_State* L) { lua_pushboolean(L, 0); }, nullptr, false},
        {"nil", [](lua_State* L) { lua_pushnil(L); }, nullptr, false},
    };
    for (const Case& c : cases) {
        lua_settop(L, 0);
        c.push(L);
        const char* text = textArgument(L, -1);
        if (c.text)
            EXPECT_STREQ(text, c.text) << c.what;
        else
            EXPECT_EQ(text, nullptr) << c.what;
        EXPECT_EQ(truthArgument(L, -1), c.truth) << c.what;
    }
}

TEST_F(ScriptArgumentsTest, EntityIdsAreTakenByTheCallsArgumentCount)
{
    struct Case {
        int passed;
        int trailingForTwoOwn;
        int leading;
    };
    // Position 0 stands for "no id". A function with two arguments of its own finds a trailing id
    // at -1 once three or more are passed. A leading id is recognised only when exactly two are
    // passed, and then it is the first, at -2.
    const Case cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, -2}, {3, -1, 0}, {4, -1, 0}};
    for (const Case& c : cases) {
        lua_settop(L, 0);
        for (int i = 0; i < c.passed; ++i)
            lua_pushnumber(L, i);
        EXPECT_EQ(trailingEntityIdPosition(L, 2), c.trailingForTwoOwn) << c.passed;
        // Without arguments of its own, a function takes the last one passed, if there is one, as
        // the id.
        EXPECT_EQ(trailingEntityIdPosition(L, 0), c.passed > 0 ? -1 : 0) << c.passed;
        EXPECT_EQ(leadingEntityIdPosition(L), c.leading) << c.passed;
    }
}

}  // namespace

// The time limit of a call into Lua, on clocks that the tests drive: runaway
// chunks of every shape are stopped with the error any failed chunk reports,
// a long call that finishes in time completes, a call inside another shares
// its deadline, and an earlier hook of the state keeps working.
#include "script/ScriptTimeLimit.h"

#include "game/Game.h"
#include "game/GlobalState.h"
#include "script/LuaCompat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const STOPPED = "script stopped: it ran for more than 10 seconds";

double nowMs = 0.0;

// A clock that only the scripts move, through spend(milliseconds).
double handClock()
{
    return nowMs;
}

// A clock on which every look finds another second gone.
double tickingClock()
{
    return nowMs += 1000.0;
}

int spend(lua_State* L)
{
    nowMs += lua_tonumber(L, 1);
    return 0;
}

// Runs its argument as a chunk from inside the running one, as doscript
// runs a file.
int runNested(lua_State* L)
{
    lua_dostring(L, lua_tostring(L, 1));
    return 0;
}

class ScriptTimeLimitTest : public testing::Test {
protected:
    ScriptTimeLimitTest() : L(lua_open())
    {
        for (LuaLibrary library : {LuaLibrary::String, LuaLibrary::Base, LuaLibrary::Math, LuaLibrary::Table})
            openLuaLibrary(L, library);
        lua_register(L, "spend", spend);
        lua_register(L, "runNested", runNested);
        lua_dostring(L, "function _ALERT(m) alerts = (alerts or '') .. m .. '|' end");
        setScriptClock(handClock);
    }
    ~ScriptTimeLimitTest() override
    {
        setScriptClock(nullptr);
        lua_close(L);
    }

    // The reports of failed chunks since the last call, and forgets them.
    std::string takeAlerts()
    {
        lua_getglobal(L, "alerts");
        const std::string alerts = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        lua_dostring(L, "alerts = nil");
        return alerts;
    }

    lua_State* L;
};

TEST_F(ScriptTimeLimitTest, RunawayChunksAreStoppedWithTheirErrorAndTheStateRunsOn)
{
    setScriptClock(tickingClock);
    const char* const runaways[] = {
        "while true do end",
        "local function f() return f() end f()",
        "while true do pcall(function() while true do end end) end",
        "while true do pcall(error, 'caught') end",
        "coroutine.wrap(function() while true do end end)()",
        "string.gsub('x', 'x', function() while true do end end)",
        "table.sort({3, 2, 1}, function(a, b) while true do end end)",
    };
    for (const char* chunk : runaways) {
        EXPECT_NE(lua_dostring(L, chunk), 0) << chunk;
        const std::string alerts = takeAlerts();
        EXPECT_NE(alerts.find(STOPPED), std::string::npos) << chunk << " reported " << alerts;
        EXPECT_EQ(lua_gettop(L), 0) << chunk;
        EXPECT_EQ(lua_gethook(L), nullptr) << chunk << ": the hook is gone with the call";
        EXPECT_EQ(lua_dostring(L, "after = 1"), 0) << chunk << ": the next chunk runs";
    }
    EXPECT_EQ(lua_dostring(L, "while true do end"), LUA_ERRRUN);
    EXPECT_EQ(takeAlerts(), std::string("[string \"while true do end\"]:1: ") + STOPPED + "|")
        << "it says where the script was stopped";
}

// Twice the instructions between two looks at the clock: whatever it is
// spent between them is seen by the next look.
#define BUSY "for j = 1, 20000 do end "

TEST_F(ScriptTimeLimitTest, ALongCallThatFinishesInTimeCompletesAndEachCallHasItsOwnTime)
{
    // Nine seconds and many looks at the clock, three times over.
    const char* const longButFinishing = "for i = 1, 9 do " BUSY "spend(1000) end " BUSY "done = (done or 0) + 1";
    for (int call = 0; call < 3; ++call)
        EXPECT_EQ(lua_dostring(L, longButFinishing), 0);
    EXPECT_EQ(takeAlerts(), "");
    lua_getglobal(L, "done");
    EXPECT_EQ(lua_tonumber(L, -1), 3.0);
    lua_pop(L, 1);

    EXPECT_NE(lua_dostring(L, BUSY "spend(10001) " BUSY), 0);
    EXPECT_NE(takeAlerts().find(STOPPED), std::string::npos);
}

TEST_F(ScriptTimeLimitTest, ACallMadeInsideAnotherSharesItsDeadline)
{
    // Alone, two seconds are well in time; after the outer call's nine they
    // are not, and the outer call is stopped when it goes on.
    EXPECT_EQ(lua_dostring(L, BUSY "spend(2000) " BUSY), 0);
    EXPECT_EQ(lua_dostring(L, BUSY "spend(9000) runNested('" BUSY "spend(2000) " BUSY "') " BUSY "reached = true"),
              LUA_ERRRUN);
    const std::string alerts = takeAlerts();
    const std::size_t inner = alerts.find("[string \"" BUSY "spend(2000)");
    const std::size_t outer = alerts.find("[string \"" BUSY "spend(9000)");
    EXPECT_NE(inner, std::string::npos) << alerts;
    EXPECT_NE(outer, std::string::npos) << alerts;
    EXPECT_LT(inner, outer) << alerts;
    EXPECT_NE(alerts.find(STOPPED), alerts.rfind(STOPPED)) << "both are stopped: " << alerts;
    lua_getglobal(L, "reached");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

// The console's line runs as the game runs it: in the game's state, which
// defines no _ALERT, so its error goes to standard error.
TEST_F(ScriptTimeLimitTest, ARunawayConsoleLineEndsWithItsErrorAndTheNextLineRuns)
{
    lua_dostring(L, "_ALERT = nil");
    luaState = L;
    setScriptClock(tickingClock);
    testing::internal::CaptureStderr();
    runConsoleCommand(nullptr, const_cast<char*>("while true do end"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("[string \"while true do end\"]:1: ") + STOPPED + "\n");
    runConsoleCommand(nullptr, const_cast<char*>("after = 'ran'"));
    lua_getglobal(L, "after");
    EXPECT_STREQ(lua_tostring(L, -1), "ran");
    lua_pop(L, 1);
    luaState = nullptr;
}

int earlierHookCalls = 0;

void instructionBudget(lua_State* L, lua_Debug*)
{
    if (++earlierHookCalls == 50)
        luaL_error(L, "instruction budget spent");
}

// As a fuzzer caps a chunk's instructions: its hook keeps its count and its
// effect during the call, and is set again afterwards.
TEST_F(ScriptTimeLimitTest, AnEarlierHookKeepsWorkingAndIsPutBack)
{
    lua_sethook(L, instructionBudget, LUA_MASKCOUNT, 100);
    EXPECT_NE(lua_dostring(L, "while true do end"), 0);
    EXPECT_EQ(earlierHookCalls, 50);
    const std::string alerts = takeAlerts();
    EXPECT_NE(alerts.find("instruction budget spent"), std::string::npos) << alerts;
    EXPECT_EQ(lua_gethook(L), instructionBudget);
    EXPECT_EQ(lua_gethookmask(L), LUA_MASKCOUNT);
    EXPECT_EQ(lua_gethookcount(L), 100);
}

}  // namespace

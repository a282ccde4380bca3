/*
 * Runs chunks and files through lua_dostring and lua_dofile and checks what they leave behind: the
 * stack height, the error reports and the script globals. The fixture gives each test a fresh
 * state with six libraries; Lua code stores its outcome in a global, and globalString copies it
 * out. Errors go to the script's _ALERT where one is defined, which runAlerted sees to, and
 * otherwise to standard error, so the tests of standard error leave _ALERT undefined.
 */
#include "script/LuaCompat.h"

#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

class LuaCompatTest : public testing::Test {
protected:
    LuaCompatTest() : L(lua_open())
    {
        // The list names neither os nor require, yet the first test expects both to come with
        // these six.
        for (LuaLibrary library : {LuaLibrary::String, LuaLibrary::Base, LuaLibrary::Io, LuaLibrary::Math,
                                   LuaLibrary::Table, LuaLibrary::Debug})
            openLuaLibrary(L, library);
    }
    ~LuaCompatTest() override { lua_close(L); }

    std::string globalString(const char* name)
    {
        lua_getglobal(L, name);
        const char* value = lua_tostring(L, -1);
        // Copied before the pop, since Lua may free the string once its value has left the stack.
        // Nil, booleans, tables and functions convert to no text and give "<nil>".
        std::string result = value ? value : "<nil>";
        lua_pop(L, 1);
        return result;
    }

    // Runs chunk with _ALERT collecting the reports into the global alerts.
    int runAlerted(const char* chunk)
    {
        // Emptied for each run, so a case finds its own reports and none of an earlier one.
        lua_dostring(L, "alerts = '' function _ALERT(m) alerts = alerts .. m .. '|' end");
        return lua_dostring(L, chunk);
    }

    lua_State* L;
};

TEST_F(LuaCompatTest, OpensTheLibrariesOfTheOldInterpreter)
{
    ASSERT_EQ(lua_dostring(L, "kinds = type(string.format) .. type(io.open) .. type(os.time) .. type(math.mod)"
                              " .. type(table.getn) .. type(debug.traceback) .. type(require)"),
              0);
    EXPECT_EQ(globalString("kinds"), "functionfunctionfunctionfunctionfunctionfunctionfunction");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCompatTest, SuccessfulChunksLeaveTheStackAsFound)
{
    // The 7 marks the caller's part of the stack: the height alone would not show that a result
    // had replaced it.
    lua_pushinteger(L, 7);
    EXPECT_EQ(lua_dostring(L, "return 1, 2, 3"), 0);
    EXPECT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, -1), 7);
}

TEST_F(LuaCompatTest, FailuresAreReportedThroughAlertAndLeaveTheStackAsFound)
{
    TestTree tree;
    const std::string broken = tree.write("broken.lua", "x = = 1");
    const struct {
        std::string chunk;
        const char* reported;
    } cases[] = {
        {"error('boom')", "boom"},
        {"local t = nil; t.x = 1", "attempt to index"},
        {"this is not lua", "'=' expected"},
        {"dofile('" + tree.path("missing.lua") + "')", "cannot open"},
    };
    for (const auto& c : cases) {
        lua_pushinteger(L, 7);
        EXPECT_NE(runAlerted(c.chunk.c_str()), 0) << c.chunk;
        EXPECT_EQ(lua_gettop(L), 1) << c.chunk;
        lua_pop(L, 1);
        EXPECT_NE(globalString("alerts").find(c.reported), std::string::npos) << c.chunk << " -> "
                                                                             << globalString("alerts");
    }
    // Set once for both files, so the two reports must accumulate here.
    lua_dostring(L, "alerts = '' function _ALERT(m) alerts = alerts .. m .. '|' end");
    EXPECT_NE(lua_dofile(L, broken.c_str()), 0);
    EXPECT_NE(lua_dofile(L, tree.path("missing.lua").c_str()), 0);
    EXPECT_NE(globalString("alerts").find("missing.lua"), std::string::npos);
    EXPECT_NE(globalString("alerts").find("broken.lua"), std::string::npos);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaCompatTest, WithoutAlertFailuresGoToStandardError)
{
    testing::internal::CaptureStderr();
    EXPECT_NE(lua_dostring(L, "error('to stderr')"), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("to stderr"), std::string::npos);
    // With the count of one below, this means a single line, ended once.
    EXPECT_EQ(err.back(), '\n');
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
}

TEST(LuaCompat, ALibraryThatFailsToOpenWithAnErrorThatIsNoTextIsReportedAsSuch)
{
    // The globals refuse new fields with a table as the error, so the math
    // library cannot make its global.
    lua_State* L = lua_open();
    openLuaLibrary(L, LuaLibrary::Base);
    // __newindex runs for keys the globals lack, so it stops the new math table but not the names
    // Base has already set.
    ASSERT_EQ(lua_dostring(L, "setmetatable(_G, {__newindex = function() error({}) end})"), 0);
    testing::internal::CaptureStderr();
    openLuaLibrary(L, LuaLibrary::Math);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "(error object is not a string)\n");
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(L);
}

TEST_F(LuaCompatTest, ScriptsOpenFilesThroughTheResolver)
{
    TestTree tree;
    tree.write("Lua Scripts/Helper.lua", "helperRan = 'yes'");
    tree.write("Lua Scripts/Data.txt", "payload");
    tree.makeDir("Game");
    WorkingDirectory cwd(tree.path("Game"));
    ASSERT_EQ(lua_dofile(L, "..\\lua scripts\\helper.LUA"), 0);
    EXPECT_EQ(globalString("helperRan"), "yes");
    // Four backslashes here are two in the Lua source and one in the file name. loadfile compiles
    // without running, so its type is enough to show that the file was found.
    ASSERT_EQ(lua_dostring(L, "dofile('..\\\\Lua Scripts\\\\HELPER.lua')"
                              " local f = io.open('../LUA SCRIPTS/data.txt') read = f:read('*a') f:close()"
                              " loaded = type(loadfile('..\\\\lua scripts\\\\helper.lua'))"),
              0);
    EXPECT_EQ(globalString("read"), "payload");
    EXPECT_EQ(globalString("loaded"), "function");
}

}  // namespace

#ifndef KAVREL_TESTS_SCRIPT_SCRIPTAPITEST_H
#define KAVREL_TESTS_SCRIPT_SCRIPTAPITEST_H

// The script functions run as a script runs them: through a real Lua state
// with the game's libraries and functions, made the game's state; over a
// fresh entity manager and a 10 x 10 world of tile size 1 (quadtree leaves
// of 0.3125 x 0.3125) per test; with a clock that only the tests move.
// A model file of one node and no texture lies in the test's folder, named
// by the global modelFile.

#include "entities/CollidableEntity.h"
#include "entities/EntityManager.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Every Timer of the executable reads this clock (SDL_GetTicks), which only
// the tests move.
extern std::uint32_t clockTicks;

// A Lua state with the libraries the game opens, and no game functions.
lua_State* openState();

// Replaces every "$id" in chunk by the id.
std::string withId(std::string chunk, int id);

// Everything the call writes to standard output, where log lines go. Test
// failures are written there too: once the test has failed, the captured
// text is shown.
std::string logOf(const std::function<void()>& call);

class ScriptApiTest : public testing::Test {
protected:
    ScriptApiTest();
    ~ScriptApiTest() override;

    // Runs the chunk and returns its results as text: nil, true, false,
    // numbers as Lua writes them, text in double quotes. A chunk that fails
    // is a test failure.
    std::vector<std::string> run(const std::string& chunk);
    std::string describe(int index);

    // A collidable entity at (x, y, z) with the radius; it is current.
    CollidableEntity* make(const char* type, float x, float z, float radius = 0.5f, float y = 0.0f);

    // The id of an entity that existed and has been deleted.
    int staleId();

    TestTree tree;
    std::string modelFile;
    EntityManager* manager = nullptr;
    lua_State* L = nullptr;
};

#endif

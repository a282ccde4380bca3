#ifndef KAVREL_TESTS_WORLD_WORLDFIXTURE_H
#define KAVREL_TESTS_WORLD_WORLDFIXTURE_H

// The surroundings of a world test: the run layout in a temporary folder
// (<tmp>/Game as the working directory, <tmp>/Lua Scripts beside it, with an
// empty "TileTypeAmp.lua"), the game's Lua state, and a world, path finder,
// entity manager and load screen that each test gets fresh and leaves
// behind deleted.

#include "LevelFile.h"
#include "support/TestTree.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

class WorldTest : public testing::Test {
protected:
    WorldTest();
    ~WorldTest() override;

    // Writes an init script (or any file) into the scripts folder.
    void writeScript(const std::string& name, const std::string& text) const;
    // Writes a level file under the working directory; returns its name
    // relative to it.
    std::string writeLevel(const std::string& name, const Level& level) const;
    std::string writeLevelBytes(const std::string& name, const std::string& bytes) const;

    // A global of the game's Lua state as text ("<nil>" when it is neither a
    // string nor a number).
    std::string luaGlobal(const char* name) const;

    TestTree tree;
    std::unique_ptr<WorkingDirectory> inGameFolder;
    World* world;
};

// Bytes of the heap in use, for checks that a cycle of work leaves nothing
// behind.
std::size_t heapInUse();

#endif

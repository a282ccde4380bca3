#ifndef KAVREL_TESTS_ENTITIES_ENTITIESFIXTURE_H
#define KAVREL_TESTS_ENTITIES_ENTITIESFIXTURE_H

// What the entity tests share:
// - a clock they drive by hand: this executable's SDL_GetTicks, which every
//   Timer reads, returns ticks that only advanceClock moves;
// - the load screen's redraws: this executable's SDL_GL_SwapBuffers records
//   the page's progress at every redraw instead of presenting a frame, so
//   entity loading runs without a window;
// - the clock of the script time limit, which the tests drive too;
// - the run layout (<tmp>/Game as the working directory, <tmp>/Lua Scripts
//   beside it), the game's Lua state with the script functions, and a fresh
//   world and entity manager per test.

#include "entities/CollidableEntity.h"
#include "entities/EntityManager.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Moves the hand-driven clock on.
void advanceClock(std::uint32_t milliseconds);

// The clock of the script time limit in these tests stands still but for
// the Lua function spend(milliseconds) of the game's state; once a test lets
// it tick, every look at it finds another second gone, so that a runaway
// script is stopped within a few looks.
void letScriptClockTick();

// The load screen's progress at each redraw since the last call, which
// empties the record.
std::vector<float> takeLoadScreenRedraws();

// Everything the call writes to standard output, where log lines go.
template <typename Call>
std::string logOf(Call&& call)
{
    testing::internal::CaptureStdout();
    std::forward<Call>(call)();
    return testing::internal::GetCapturedStdout();
}

// A collidable entity that counts its deletions and records the entities it
// is told to forget, and may keep a pointer to another entity as the actors
// keep their weapons and decoys.
class TrackedEntity : public CollidableEntity {
public:
    // Ids are the caller's; tests take them far above the manager's counter.
    TrackedEntity(int id, int* deletions);
    ~TrackedEntity() override;
    void forgetEntity(const Entity* departing) override;

    Entity* partner = nullptr;
    std::vector<const Entity*> forgotten;

private:
    int* deletions;
};

class EntitiesTest : public testing::Test {
protected:
    // The run layout with an empty "TileTypeAmp.lua", the Lua state, and a
    // world of 10 x 10 tiles of size 1 with its quadtree.
    EntitiesTest();
    // Deletes the manager, the world, the path finder and the load screen.
    ~EntitiesTest() override;

    void writeScript(const std::string& name, const std::string& text) const;
    // Runs a chunk in the game's Lua state; false when it failed.
    static bool runLua(const std::string& chunk);
    // A number global of the Lua state.
    static double luaNumber(const char* name);

    // A collidable entity of the manager at (x, 0, z) with the radius.
    CollidableEntity* makeEntity(const char* type, float x, float z, float radius);

    TestTree tree;
    std::unique_ptr<WorkingDirectory> inGameFolder;
    EntityManager* manager = nullptr;
};

#endif

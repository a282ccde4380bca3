// The entity manager's frame and its collision pass, each against a baseline
// of its own group measured in the same run:
// - EntityManager::update with 1000 entities that each run a small Lua update
//   function, against the same frame with 100 (the ratio shows how the frame
//   grows: 10 x is linear);
// - a plain all-pairs test over 1000 entities that fills the same collidee
//   lists as the collision pass, against the pass through the quadtree over
//   the same entities (the baseline here, so that the ratio printed is how
//   many times the quadtree saves).
#include "entities/CollidableEntity.h"
#include "entities/EntityManager.h"
#include "game/GlobalState.h"
#include "script/LuaCompat.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

// The level the entities stand on: 64 x 64 tiles of size 1, so that a leaf
// of the depth-5 quadtree is 2 x 2.
constexpr int LEVEL_TILES = 64;
constexpr float ENTITY_RADIUS = 0.3f;

// A fresh level of count entities at positions from rand with a fixed seed,
// so every run sees the same level. It is made while no Lua state exists,
// so that no tile amplification script is looked for.
std::vector<CollidableEntity*> makeLevel(int count, const char* updateFunction)
{
    EntityManager* manager = EntityManager::getInstance();
    manager->deleteAllEntities();
    World::getInstance()->create(LEVEL_TILES, LEVEL_TILES, 1.0f);
    std::srand(1);
    std::vector<CollidableEntity*> entities;
    for (int i = 0; i < count; ++i) {
        auto* entity = static_cast<CollidableEntity*>(manager->createNewEntity("COW"));
        const float x = float(std::rand()) / float(RAND_MAX) * LEVEL_TILES;
        const float z = float(std::rand()) / float(RAND_MAX) * LEVEL_TILES;
        entity->getFrame()->setOrigin(x, 0.0f, z);
        entity->setCollisionCircle(ENTITY_RADIUS);
        entity->setUpdateFunction(updateFunction);
        entities.push_back(entity);
    }
    return entities;
}

// The game's Lua state for one benchmark, holding the update function every
// entity runs; closed again with the benchmark, and the state that was there
// before (none, as a rule) put back, so that the benchmarks after it find
// what they expect.
class ScriptState {
public:
    ScriptState() : previous(luaState)
    {
        luaState = lua_open();
        openLuaLibrary(luaState, LuaLibrary::Base);
        lua_dostring(luaState, "counter = 0\nfunction step() counter = counter + 1 end");
    }
    ~ScriptState()
    {
        EntityManager::getInstance()->deleteAllEntities();
        lua_close(luaState);
        luaState = previous;
    }
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

private:
    lua_State* const previous;
};

void updateFrame(benchmark::State& state)
{
    makeLevel(int(state.range(0)), "step");
    const ScriptState lua;
    EntityManager* manager = EntityManager::getInstance();
    for (auto _ : state)
        manager->update();
}

void quadTreeCollisionPass(benchmark::State& state)
{
    makeLevel(int(state.range(0)), "");
    EntityManager* manager = EntityManager::getInstance();
    for (auto _ : state)
        manager->detectCollisions();
    manager->deleteAllEntities();
}

// Every entity against every other, recording the same collidees as the
// pass through the quadtree.
void allPairsCollisionPass(benchmark::State& state)
{
    const std::vector<CollidableEntity*> entities = makeLevel(int(state.range(0)), "");
    for (auto _ : state) {
        for (CollidableEntity* entity : entities)
            entity->clearCollidees();
        for (CollidableEntity* self : entities) {
            for (CollidableEntity* other : entities) {
                float distSq;
                if (other != self && self->collidesWith(other, &distSq))
                    self->addCollidee(other);
            }
        }
        benchmark::ClobberMemory();
    }
    EntityManager::getInstance()->deleteAllEntities();
}

}  // namespace

BENCHMARK(updateFrame)->Name("EntityManager::update/baseline")->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(updateFrame)->Name("EntityManager::update/1000 entities")->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(quadTreeCollisionPass)
    ->Name("EntityManager::detectCollisions/baseline")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(allPairsCollisionPass)
    ->Name("EntityManager::detectCollisions/all pairs")
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

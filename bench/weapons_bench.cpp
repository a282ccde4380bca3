// The built-in update of armed rednecks, per frame: 100 rednecks whose
// bullets are in flight across a level with 10 force walls, against the same
// entities with their weapons idle (the baseline) in the same run. The ratio
// is what the flights cost: the swept wall tests of every bullet against the
// tile walls and each force wall, and the bullets' re-filing in the quadtree.
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/ForceWall.h"
#include "entities/Redneck.h"
#include "entities/Weapon.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int LEVEL_TILES = 64;
constexpr int REDNECKS = 100;
constexpr int FORCE_WALLS = 10;
constexpr float REDNECK_RADIUS = 0.4f;
// The farm's bullets: fast and small, with a range that outlasts the
// benchmark's flights, so that only the walls end them.
constexpr float BULLET_SPEED = 12.0f;
constexpr float BULLET_RANGE = 1000.0f;
constexpr float BULLET_RADIUS = 0.1f;

// A level of rednecks at positions from rand with a fixed seed, facing every
// way, and an alien with a chain of force walls of 8 units across it.
std::vector<Redneck*> makeLevel()
{
    EntityManager* manager = EntityManager::getInstance();
    manager->deleteAllEntities();
    World::getInstance()->create(LEVEL_TILES, LEVEL_TILES, 1.0f);
    std::srand(1);
    const auto random = [](float scale) { return float(std::rand()) / float(RAND_MAX) * scale; };

    theAlien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    theAlien->forceWall = new ForceWall(&theAlien->forceWall);
    for (int i = 0; i < FORCE_WALLS; ++i) {
        const float x = random(LEVEL_TILES - 8.0f);
        const float z = random(LEVEL_TILES - 8.0f);
        theAlien->forceWall->startWall(x, z);
        if (i % 2 == 0)
            theAlien->forceWall->extendWall(x + 8.0f, z);
        else
            theAlien->forceWall->extendWall(x, z + 8.0f);
        theAlien->forceWall->stopWall();
    }

    std::vector<Redneck*> rednecks;
    for (int i = 0; i < REDNECKS; ++i) {
        auto* redneck = static_cast<Redneck*>(manager->createNewEntity("REDNECK"));
        redneck->getFrame()->setOrigin(random(LEVEL_TILES), 0.0f, random(LEVEL_TILES));
        redneck->getFrame()->rotateLocalY(random(6.2831853f));
        redneck->setCollisionCircle(REDNECK_RADIUS);
        redneck->getWeapon()->configure(redneck, BULLET_RANGE, BULLET_SPEED, false);
        redneck->getWeapon()->setCollisionCircle(BULLET_RADIUS);
        rednecks.push_back(redneck);
    }
    return rednecks;
}

// Every redneck's and every weapon's built-in update, weapons first as the
// manager steps them; with firing, a weapon that has gone idle is fired
// again first, so that every bullet is in flight in every frame.
void updateRednecks(benchmark::State& state, bool firing)
{
    const std::vector<Redneck*> rednecks = makeLevel();
    for (auto _ : state) {
        for (Redneck* redneck : rednecks) {
            Weapon* weapon = redneck->getWeapon();
            if (firing && weapon->isActive() != 1)
                weapon->initiate();
            weapon->update();
            redneck->update();
        }
    }
    EntityManager::getInstance()->deleteAllEntities();
}

void idleWeapons(benchmark::State& state)
{
    updateRednecks(state, false);
}

void bulletsInFlight(benchmark::State& state)
{
    updateRednecks(state, true);
}

}  // namespace

BENCHMARK(idleWeapons)->Name("Redneck::update/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(bulletsInFlight)->Name("Redneck::update/bullets in flight")->Unit(benchmark::kMicrosecond);

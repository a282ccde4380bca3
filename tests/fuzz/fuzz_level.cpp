// One level file through the world's part of the game's level load, in a
// run layout whose init scripts create entities (a cow, a static entity, the
// game's waypoint marker, the alien and a redneck): World::loadLevel, the
// geometry (World::construct), the shadow world (World::constructShadowWorld)
// and the path finder's reset, then every redneck's search for a path to the
// alien's tile across the loaded grid, as the rednecks hunt it in play.
//
// The harness has no GL context, so what only GL does is left out: the
// atlas textures (the layout has no atlas images either), the shadow display
// list, and the shadow-map capture, which renders the built shadow world
// and takes nothing else from the file than the world's size.
//
// The loader ends the process by design when an entity record's init script
// is missing or creates no entity, and when one owner gets two waypoints of
// the same order. Before the file is written, the harness therefore gives
// every entity record one of the layout's init scripts (chosen by the first
// byte of the record's own name) and moves a repeated waypoint order of an
// owner to the next free one; every other byte is the fuzzer's.
#include "FuzzSupport.h"

#include "entities/Alien.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/LoadScreen.h"
#include "world/EntityData.h"
#include "world/PathFinder.h"
#include "world/TileData.h"
#include "world/World.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t HEADER_BYTES = 12;
constexpr std::size_t COUNT_BYTES = 4;
constexpr std::size_t NAME_BYTES = 128;
constexpr std::size_t LEVEL_ID_OFFSET = 144;
constexpr std::size_t WAYPOINT_FLAG_OFFSET = 148;
constexpr std::size_t ORDER_OFFSET = 152;

const char* const INIT_SCRIPTS[] = {"FuzzCow_init.lua", "FuzzStatic_init.lua", "Waypoint_init.lua",
                                    "FuzzAlien_init.lua", "FuzzRedneck_init.lua"};

std::int32_t readInt32(const std::uint8_t* bytes)
{
    const std::uint32_t value = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
    std::int32_t signedValue;
    std::memcpy(&signedValue, &value, sizeof signedValue);
    return signedValue;
}

void writeInt32(std::uint8_t* bytes, std::int32_t signedValue)
{
    std::uint32_t value;
    std::memcpy(&value, &signedValue, sizeof value);
    for (int k = 0; k < 4; ++k)
        bytes[k] = std::uint8_t(value >> (8 * k));
}

// Where the entity records start when the header's sizes fit the file;
// 0 when they do not (the loader then refuses the file before any script).
std::size_t entityRecordsOffset(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < HEADER_BYTES + COUNT_BYTES)
        return 0;
    const std::int32_t width = readInt32(&bytes[0]);
    const std::int32_t height = readInt32(&bytes[4]);
    if (width <= 0 || height <= 0)
        return 0;
    const std::uint64_t tiles = std::uint64_t(width) * std::uint64_t(height);
    if (tiles > (bytes.size() - HEADER_BYTES - COUNT_BYTES) / TileData::FILE_BYTES)
        return 0;
    return HEADER_BYTES + std::size_t(tiles) * TileData::FILE_BYTES + COUNT_BYTES;
}

void keepRecordsLoadable(std::vector<std::uint8_t>& bytes)
{
    const std::size_t first = entityRecordsOffset(bytes);
    if (first == 0)
        return;
    std::set<std::pair<std::int32_t, std::int32_t>> orders;
    for (std::size_t at = first; at + EntityData::FILE_BYTES <= bytes.size(); at += EntityData::FILE_BYTES) {
        std::uint8_t* record = &bytes[at];
        const char* script = INIT_SCRIPTS[record[0] % (sizeof INIT_SCRIPTS / sizeof INIT_SCRIPTS[0])];
        std::memset(record, 0, NAME_BYTES);
        std::memcpy(record, script, std::strlen(script));
        if (record[WAYPOINT_FLAG_OFFSET] == 0)
            continue;
        const std::int32_t owner = readInt32(record + LEVEL_ID_OFFSET);
        std::int32_t order = readInt32(record + ORDER_OFFSET);
        while (!orders.insert({owner, order}).second)
            order = order == INT32_MAX ? INT32_MIN : order + 1;
        writeInt32(record + ORDER_OFFSET, order);
    }
}

void writeInitScripts()
{
    writeRunFile("Lua Scripts/TileTypeAmp.lua",
                 "function KavrelErrorHandler(message) return debug.traceback(tostring(message)) end\n"
                 "c_TileSetAmplification(1, 1.0) c_TileSetAmplification(5, 2.0)\n");
    writeRunFile("Lua Scripts/FuzzCow_init.lua",
                 "c_EntityCreate('COW') c_EntitySetCollisionCircle(0.5) c_EntitySetSpeed(0.6)\n");
    writeRunFile("Lua Scripts/FuzzStatic_init.lua", "c_EntityCreate('STATIC') c_EntitySetCollisionCircle(0.4)\n");
    writeRunFile("Lua Scripts/Waypoint_init.lua", "c_EntityCreate('WAYPOINT')\n");
    writeRunFile("Lua Scripts/FuzzAlien_init.lua",
                 "c_EntityCreate('ALIEN') c_EntitySetCollisionCircle(0.4) c_AlienSetTheAlien(c_EntityGetID())\n");
    writeRunFile("Lua Scripts/FuzzRedneck_init.lua", "c_EntityCreate('REDNECK') c_EntitySetCollisionCircle(0.4)\n");
}

// A clock that never moves: every slice of a search then runs it to its end,
// so that an input always takes the same course.
double frozenClock()
{
    return 0.0;
}

void huntTheAlien()
{
    if (!theAlien)
        return;
    const World* world = World::getInstance();
    const float* alien = theAlien->getFrame()->getOrigin();
    const int goalX = world->toGridCoordinate(alien[0]);
    const int goalY = world->toGridCoordinate(alien[2]);
    const EntityManager::TypeGroups& groups = EntityManager::getInstance()->getEntitiesByType();
    const auto rednecks = groups.find(&Entity::Type::REDNECK);
    if (rednecks == groups.end())
        return;
    PathFinder* finder = PathFinder::getInstance();
    finder->setClock(frozenClock);
    for (const auto& [id, redneck] : rednecks->second) {
        finder->startSearch(goalX, goalY, redneck);
        finder->update(1.0f);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    muteGameLog();
    // The alien and the weapons load their sounds, which opens a device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The load screen swaps buffers after every record; on SDL's dummy
    // driver with a plain surface that swap does nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(8, 8, 32, SDL_SWSURFACE))
        std::abort();
    fuzzRunTree();
    writeInitScripts();
    Game::initLua();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    keepRecordsLoadable(bytes);
    const std::string path = writeRunFile("Game/Assets/fuzz.lvl", bytes.data(), bytes.size());
    World* world = World::getInstance();
    world->loadLevel(path);
    world->construct();
    world->constructShadowWorld(Game::LEVEL_LIGHT_POSITION);
    PathFinder::getInstance()->reset();
    huntTheAlien();
    EntityManager::destroyInstance();
    PathFinder::destroyInstance();
    World::destroyInstance();
    LoadScreen::destroyInstance();
    return 0;
}

// One level file through World::loadLevel in a run layout whose init
// scripts create entities (a cow with waypoints, a static entity, the
// game's waypoint marker).
//
// The loader ends the process by design when an entity record's init script
// is missing or creates no entity, and when one owner gets two waypoints of
// the same order. Before the file is written, the harness therefore gives
// every entity record one of the layout's init scripts (chosen by the first
// byte of the record's own name) and moves a repeated waypoint order of an
// owner to the next free one; every other byte is the fuzzer's.
#include "FuzzSupport.h"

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

const char* const INIT_SCRIPTS[] = {"FuzzCow_init.lua", "FuzzStatic_init.lua", "Waypoint_init.lua"};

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
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    muteGameLog();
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
    World::getInstance()->loadLevel(path);
    EntityManager::destroyInstance();
    PathFinder::destroyInstance();
    World::destroyInstance();
    LoadScreen::destroyInstance();
    return 0;
}

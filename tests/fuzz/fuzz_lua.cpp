// Console lines: each line of the input runs as a Lua chunk through the
// console's entry, with every registered script function, and the world is
// stepped once after each, so that the update functions a line set run and
// what it queued for removal is gone before the next line. Later lines can
// thus use an entity's id after its removal, aim an effect at an entity
// that is gone, or call the alien's functions once the alien is. The world
// is small and loaded afresh for each input (the alien, an armed redneck, a
// cow that walks its waypoints, a static entity and a texture-free model to
// show); the init scripts leave the ids of the first four in the globals
// alien, redneck, cow and static. Each input gets a new Lua state.
//
// Limits that make every input end: at most MAX_LINES lines run, the
// state's heap is capped, and a count hook ends the chunks and update calls
// once the input has run its instruction budget. What a console user may do
// but a fuzzer must not is taken out of the state: the io and os libraries
// (files, processes, exit, reading standard input), file and package
// loading, and debug.sethook and debug.debug (the hook is the budget;
// debug.debug reads standard input). c_EntityCreate with a name no type
// bears ends the process by design, so such calls are stopped before they
// reach it.
#include "FuzzSupport.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "script/LuaCompat.h"
#include "script/lua_glue.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <LevelFile.h>
#include <SDL.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Far above what any console line of the game needs, low enough that a
// runaway chunk ends in milliseconds.
constexpr std::size_t LUA_HEAP_LIMIT = 16u << 20;
constexpr int INSTRUCTIONS_PER_HOOK = 1000;
constexpr int HOOKS_PER_INPUT = 500;
// Enough for a line that creates an entity, one that removes it and a few
// that use what is left; each costs a frame.
constexpr std::size_t MAX_LINES = 16;

struct Budget {
    std::size_t bytesInUse = 0;
    int hooksLeft = HOOKS_PER_INPUT;
};

Budget budget;
lua_CFunction entityCreate = nullptr;
std::string levelPath;

void* cappedAlloc(void* ud, void* block, std::size_t oldSize, std::size_t newSize)
{
    Budget* b = static_cast<Budget*>(ud);
    if (newSize == 0) {
        std::free(block);
        b->bytesInUse -= oldSize;
        return nullptr;
    }
    if (newSize > oldSize && b->bytesInUse - oldSize + newSize > LUA_HEAP_LIMIT)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    if (grown)
        b->bytesInUse = b->bytesInUse - oldSize + newSize;
    return grown;
}

void countHook(lua_State* L, lua_Debug*)
{
    if (--budget.hooksLeft < 0)
        luaL_error(L, "instruction budget spent");
}

// c_EntityCreate, except for a name that no entity type bears.
int guardedEntityCreate(lua_State* L)
{
    for (int i = 1; i <= lua_gettop(L); ++i)
        if (lua_isstring(L, i) && !Entity::Type::lookup(lua_tostring(L, i)))
            return 0;
    return entityCreate(L);
}

void removeGlobal(lua_State* L, const char* name)
{
    lua_pushnil(L);
    lua_setglobal(L, name);
}

void removeField(lua_State* L, const char* table, const char* name)
{
    lua_getglobal(L, table);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
}

// The game's state as Game::initLua makes it, on the capped allocator.
lua_State* newSandboxedState()
{
    budget = Budget();
    lua_State* L = lua_newstate(cappedAlloc, &budget);
    for (const LuaLibrary library : {LuaLibrary::String, LuaLibrary::Base, LuaLibrary::Io, LuaLibrary::Math,
                                     LuaLibrary::Table, LuaLibrary::Debug})
        openLuaLibrary(L, library);
    registerLuaFunctions(L);
    for (const char* name : {"io", "os", "dofile", "loadfile", "require", "module", "package"})
        removeGlobal(L, name);
    removeField(L, "debug", "sethook");
    removeField(L, "debug", "debug");
    lua_getglobal(L, "c_EntityCreate");
    entityCreate = lua_tocfunction(L, -1);
    lua_pop(L, 1);
    lua_register(L, "c_EntityCreate", guardedEntityCreate);
    // Errors of the chunk go where the game's console would show them, not
    // onto the fuzzer's report.
    luaL_dostring(L, "function _ALERT(message) end");
    lua_sethook(L, countHook, LUA_MASKCOUNT, INSTRUCTIONS_PER_HOOK);
    return L;
}

std::string contentScript(const char* name)
{
    std::ifstream file(std::string(KAVREL_CONTENT_SCRIPTS) + "/" + name);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

LevelEntity record(const char* script, float x, float z, int levelId, bool waypoint, int order)
{
    LevelEntity entity;
    entity.script = script;
    entity.x = x;
    entity.z = z;
    entity.heading = 90.0f;
    entity.levelId = levelId;
    entity.isWaypoint = waypoint ? 1 : 0;
    entity.waypointOrder = order;
    return entity;
}

void writeWorld()
{
    writeRunFile("Lua Scripts/TileTypeAmp.lua", contentScript("TileTypeAmp.lua"));
    writeRunFile("Lua Scripts/Waypoint_init.lua", contentScript("Waypoint_init.lua"));
    writeRunFile("Lua Scripts/FuzzCow_init.lua",
                 "function FuzzCow_update()\n"
                 "  local x, z = c_EntityGetCurrentWaypoint()\n"
                 "  if c_EntityMoveTowardsPoint(x, z) then c_EntityNextWaypoint() end\n"
                 "end\n"
                 "cow = c_EntityCreate('COW') c_EntitySetCollisionCircle(0.5) c_EntitySetSpeed(0.6)\n"
                 "c_EntitySetUpdateFunction('FuzzCow_update')\n");
    writeRunFile("Lua Scripts/FuzzStatic_init.lua",
                 "static = c_EntityCreate('STATIC') c_EntitySetCollisionCircle(0.4)\n");
    writeRunFile("Lua Scripts/FuzzAlien_init.lua",
                 "alien = c_EntityCreate('ALIEN') c_EntitySetCollisionCircle(0.4) c_AlienSetTheAlien(alien)\n");
    writeRunFile("Lua Scripts/FuzzRedneck_init.lua",
                 "redneck = c_EntityCreate('REDNECK') c_EntitySetCollisionCircle(0.4)\n"
                 "c_RedneckConfigureWeapon(12, 8, 0.1, false)\n");
    writeRunFile("Game/Assets/fuzz/box.rtg",
                 "HIERARCHY_LIST 1 1\n0 - box\nltm3: 0 0 0 1\nEND_HIERARCHY_LIST\n"
                 "ANIMATION_LIST\nFRAME 0\nOBJECT box\nltm3: 0 0 0 1\nEND_ANIMATION_LIST\n"
                 "OBJECT_START box v4 n1 t1 f4\nVERTEX\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nEND\n"
                 "NORMAL\nn 0 0 1\nTEXCOORD\nt 0 0\nFACE\n"
                 "f 3 0 2 1 n 0 0 0 t 0 0 0\nf 3 0 1 3 n 0 0 0 t 0 0 0\n"
                 "f 3 0 3 2 n 0 0 0 t 0 0 0\nf 3 1 2 3 n 0 0 0 t 0 0 0\nOBJECT_END\n");
    Level level = makeLevel(8, 8, 1.0f);
    level.tileAt(3, 3).walls[0] = LevelWall{1, 0, 1.0f, 1};
    level.entities = {
        record("FuzzCow_init.lua", 1.5f, 1.5f, 1, false, 0),
        record("FuzzStatic_init.lua", 4.5f, 4.5f, 2, false, 0),
        record("FuzzAlien_init.lua", 2.5f, 5.5f, 3, false, 0),
        record("FuzzRedneck_init.lua", 5.5f, 2.5f, 4, false, 0),
        record("Waypoint_init.lua", 6.5f, 1.5f, 1, true, 0),
        record("Waypoint_init.lua", 6.5f, 6.5f, 1, true, 1),
    };
    levelPath = writeRunFile("Game/Assets/fuzz.lvl", encodeLevel(level));
}

void tearDownWorld()
{
    EntityManager::destroyInstance();
    PathFinder::destroyInstance();
    World::destroyInstance();
    LoadScreen::destroyInstance();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    muteGameLog();
    setenv("ALSOFT_DRIVERS", "null", 1);
    // The load screen swaps buffers after every record; on SDL's dummy
    // driver with a plain surface that swap does nothing.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || !SDL_SetVideoMode(8, 8, 32, SDL_SWSURFACE))
        std::abort();
    fuzzRunTree();
    writeWorld();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    luaState = newSandboxedState();
    World::getInstance()->loadLevel(levelPath);
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (std::size_t lines = 0; lines < MAX_LINES && std::getline(input, line); ++lines) {
        runConsoleCommand(nullptr, line.data());
        // The frame's update runs under the same budget: a line may have
        // set an update function that never returns.
        // The step's own calls between the update functions are not
        // protected from a full heap, so it runs only while the line left
        // room.
        if (budget.bytesInUse < LUA_HEAP_LIMIT / 2)
            EntityManager::getInstance()->update();
    }
    tearDownWorld();
    lua_close(luaState);
    luaState = nullptr;
    return 0;
}

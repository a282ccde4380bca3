/*
 * Builds the surroundings in which script functions run and turns their results into text that
 * tests can compare. The constructor makes the world, then the Lua state with the game's
 * functions, then the model file; the destructor destroys the singletons first and closes the
 * state last. Between the two, run executes a chunk and passes each result to describe, while
 * logOf captures what a call prints.
 */
#include "ScriptApiTest.h"

#include "core/TimerRegistry.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "graphics/ModelManager.h"
#include "script/LuaCompat.h"
#include "script/lua_glue.h"
#include "sound/SoundManager.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <SDL.h>

#include <cstdio>

std::uint32_t clockTicks = 0;

// Takes the place of SDL's own function, so time stands still until a test changes clockTicks.
extern "C" Uint32 SDL_GetTicks(void)
{
    return clockTicks;
}

namespace {

// A model of one node and no texture, so loading it needs no GL context.
const char* const BOX_MODEL = R"(HIERARCHY_LIST 1 1
0 - box
ltm0: 1 0 0 0
ltm1: 0 1 0 0
ltm2: 0 0 1 0
ltm3: 0 0 0 1
END_HIERARCHY_LIST
)";

// The game's statistics outlive every test (the game object is never torn
// down here): each test starts them from 0.
void zeroStatistics()
{
    OutroScreen& stats = Game::getInstance()->stats;
    stats.setTime(0);
    stats.setRednecksAbducted(0);
    stats.setTimesSpotted(0);
    stats.setTimesHeard(0);
    stats.setCattleMutilated(0);
}

}  // namespace

lua_State* openState()
{
    // The caller owns the state and has to close it, as the fixture's destructor does.
    lua_State* L = lua_open();
    for (const LuaLibrary library : {LuaLibrary::String, LuaLibrary::Base, LuaLibrary::Io, LuaLibrary::Math,
                                     LuaLibrary::Table, LuaLibrary::Debug})
        openLuaLibrary(L, library);
    return L;
}

std::string withId(std::string chunk, int id)
{
    // Searching from the start again ends because the digits of an id can't form a new "$id". With
    // id 12, "f($id, $id)" becomes "f(12, 12)".
    for (std::size_t at = chunk.find("$id"); at != std::string::npos; at = chunk.find("$id"))
        chunk.replace(at, 3, std::to_string(id));
    return chunk;
}

std::string logOf(const std::function<void()>& call)
{
    // GoogleTest allows one capture of standard output at a time, so calls of logOf can't be
    // nested.
    testing::internal::CaptureStdout();
    call();
    const std::string log = testing::internal::GetCapturedStdout();
    if (testing::Test::HasFailure())
        std::fputs(log.c_str(), stdout);
    return log;
}

ScriptApiTest::ScriptApiTest()
{
    manager = EntityManager::getInstance();
    // Before the state becomes the game's, so that no amplification script
    // is looked for.
    World::getInstance()->create(10, 10, 1.0f);
    L = openState();
    registerLuaFunctions(L);
    luaState = L;
    modelFile = tree.write("box.rtg", BOX_MODEL);
    lua_pushstring(L, modelFile.c_str());
    lua_setglobal(L, "modelFile");
    resetBerserkLevel();
    zeroStatistics();
}

ScriptApiTest::~ScriptApiTest()
{
    EntityManager::destroyInstance();
    World::destroyInstance();
    PathFinder::destroyInstance();
    ModelManager::destroyInstance();
    TimerRegistry::destroyInstance();
    HudManager::destroyInstance();
    SoundManager::destroyInstance();
    // Cleared before the close, so the game's pointer doesn't outlast the state.
    luaState = nullptr;
    lua_close(L);
}

std::vector<std::string> ScriptApiTest::run(const std::string& chunk)
{
    const int base = lua_gettop(L);
    std::vector<std::string> results;
    // Loading and calling each leave their error message on top of the stack, so one branch
    // reports both. On success the results are whatever lies above base.
    if (luaL_loadstring(L, chunk.c_str()) != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0) {
        ADD_FAILURE() << chunk << ": " << lua_tostring(L, -1);
        results.push_back("<error>");
    } else {
        for (int i = base + 1; i <= lua_gettop(L); ++i)
            results.push_back(describe(i));
    }
    lua_settop(L, base);
    // Holds only if the stack was empty before the call, so tests must not leave values on it.
    EXPECT_EQ(lua_gettop(L), 0) << chunk;
    return results;
}

std::string ScriptApiTest::describe(int index)
{
    switch (lua_type(L, index)) {
    case LUA_TNIL: return "nil";
    case LUA_TBOOLEAN: return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TSTRING: return std::string("\"") + lua_tostring(L, index) + "\"";
    case LUA_TNUMBER: {
        // lua_tostring turns a number into a string in place; converting a copy keeps the original
        // a number.
        lua_pushvalue(L, index);
        const std::string number = lua_tostring(L, -1);
        lua_pop(L, 1);
        return number;
    }
    default: return lua_typename(L, lua_type(L, index));
    }
}

CollidableEntity* ScriptApiTest::make(const char* type, float x, float z, float radius, float y)
{
    // The cast is unchecked, so type must name a collidable kind.
    auto* entity = static_cast<CollidableEntity*>(manager->createNewEntity(type));
    entity->getFrame()->setOrigin(x, y, z);
    entity->setCollisionCircle(radius);
    return entity;
}

int ScriptApiTest::staleId()
{
    Entity* gone = manager->createNewEntity("COW");
    // Read before the flush, which deletes the entity.
    const int id = gone->getID();
    manager->removeAndDeleteLater(gone);
    manager->flushPendingRemovals();
    return id;
}

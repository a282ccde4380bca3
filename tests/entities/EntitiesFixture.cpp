/*
 * Defines SDL_GetTicks and SDL_GL_SwapBuffers in the test program itself, so calls from the game
 * code arrive here, and sets up and takes down the game's singletons around each test. Timers and
 * the script time limit have separate counters: advanceClock moves the first, the Lua function
 * spend or the ticking switch the second. Neither counter goes back to 0 between tests, so tests
 * must rely on elapsed time, not absolute values.
 */
#include "EntitiesFixture.h"

#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "script/LuaCompat.h"
#include "script/ScriptTimeLimit.h"
#include "script/lua_glue.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <SDL.h>

namespace {

std::uint32_t clockTicks = 0;
std::vector<float> loadScreenRedraws;

double scriptClockMs = 0.0;
bool scriptClockTicks = false;

double testScriptClock()
{
    // Each look adds 1000 ms, so a limit of 10 seconds is passed after about eleven looks.
    if (scriptClockTicks)
        scriptClockMs += 1000.0;
    return scriptClockMs;
}

int spend(lua_State* L)
{
    scriptClockMs += lua_tonumber(L, 1);
    return 0;
}

}  // namespace

extern "C" Uint32 SDL_GetTicks(void)
{
    return clockTicks;
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    loadScreenRedraws.push_back(LoadScreen::getInstance()->progress);
}

void advanceClock(std::uint32_t milliseconds)
{
    clockTicks += milliseconds;
}

void letScriptClockTick()
{
    scriptClockTicks = true;
}

std::vector<float> takeLoadScreenRedraws()
{
    std::vector<float> redraws;
    redraws.swap(loadScreenRedraws);
    return redraws;
}

TrackedEntity::TrackedEntity(int newId, int* deletionCount) : CollidableEntity(&Type::TEST), deletions(deletionCount)
{
    setID(newId);
}

TrackedEntity::~TrackedEntity()
{
    ++*deletions;
}

void TrackedEntity::forgetEntity(const Entity* departing)
{
    CollidableEntity::forgetEntity(departing);
    forgotten.push_back(departing);
    if (partner == departing)
        partner = nullptr;
}

EntitiesTest::EntitiesTest()
{
    tree.makeDir("Game");
    tree.makeDir("Lua Scripts");
    writeScript("TileTypeAmp.lua", "");
    inGameFolder = std::make_unique<WorkingDirectory>(tree.path("Game"));
    Game::initLua();
    registerLuaFunctions(luaState);
    lua_register(luaState, "spend", spend);
    // The switch is shared by all tests in the program, so a test that let the clock tick must not
    // pass that on.
    scriptClockTicks = false;
    setScriptClock(testScriptClock);
    manager = EntityManager::getInstance();
    World::getInstance()->create(10, 10, 1.0f);
    // Drops redraws recorded before or during the setup, so that a test sees only its own.
    takeLoadScreenRedraws();
}

EntitiesTest::~EntitiesTest()
{
    setScriptClock(nullptr);
    EntityManager::destroyInstance();
    World::destroyInstance();
    PathFinder::destroyInstance();
    LoadScreen::destroyInstance();
}

void EntitiesTest::writeScript(const std::string& name, const std::string& text) const
{
    tree.write("Lua Scripts/" + name, text);
}

bool EntitiesTest::runLua(const std::string& chunk)
{
    return lua_dostring(luaState, chunk.c_str()) == 0;
}

double EntitiesTest::luaNumber(const char* name)
{
    lua_getglobal(luaState, name);
    // A global that is not set reads as 0, not as an error.
    const double value = lua_tonumber(luaState, -1);
    lua_pop(luaState, 1);
    return value;
}

CollidableEntity* EntitiesTest::makeEntity(const char* type, float x, float z, float radius)
{
    // The cast is unchecked, so the type must name a collidable entity.
    auto* entity = static_cast<CollidableEntity*>(manager->createNewEntity(type));
    entity->getFrame()->setOrigin(x, 0.0f, z);
    entity->setCollisionCircle(radius);
    return entity;
}

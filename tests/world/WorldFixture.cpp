/*
 * Builds the folder layout and scripts first, then enters the game folder, starts Lua and fetches
 * the world, since these run with that folder as working directory. The destructor deletes the
 * singletons while the folders still stand, as the members go after its body.
 */
#include "WorldFixture.h"

#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "script/LuaCompat.h"
#include "world/PathFinder.h"

#include <malloc.h>

WorldTest::WorldTest()
{
    tree.makeDir("Game");
    tree.makeDir("Lua Scripts");
    writeScript("TileTypeAmp.lua", "");
    inGameFolder = std::make_unique<WorkingDirectory>(tree.path("Game"));
    Game::initLua();
    world = World::getInstance();
}

WorldTest::~WorldTest()
{
    PathFinder::destroyInstance();
    World::destroyInstance();
    EntityManager::destroyInstance();
    LoadScreen::destroyInstance();
}

void WorldTest::writeScript(const std::string& name, const std::string& text) const
{
    tree.write("Lua Scripts/" + name, text);
}

std::string WorldTest::writeLevel(const std::string& name, const Level& level) const
{
    return writeLevelBytes(name, encodeLevel(level));
}

std::string WorldTest::writeLevelBytes(const std::string& name, const std::string& bytes) const
{
    tree.write("Game/" + name, bytes);
    return name;
}

std::string WorldTest::luaGlobal(const char* name) const
{
    lua_getglobal(luaState, name);
    const char* value = lua_tostring(luaState, -1);
    // The text is copied before the pop, after which Lua may collect the string that value points
    // into.
    std::string text = value ? value : "<nil>";
    lua_pop(luaState, 1);
    return text;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// A level's entity records, read from the file and handed to the entity
// manager: every entity before any waypoint, each group in file order. The
// load screen advances with every record and draws a whole frame, so these
// tests open the game's video mode.
#include "WorldFixture.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "game/GlobalState.h"
#include "platform/SDL_VideoWrapper.h"

#include <lua.hpp>

#include <string>

namespace {

// createTestEntity(typeName): makes an entity through the entity manager, as
// an init script's creation call does, so that the records' scripts can
// leave an entity current.
int createTestEntity(lua_State* L)
{
    EntityManager::getInstance()->createNewEntity(luaL_checkstring(L, 1));
    return 0;
}

class WorldLoadEntitiesTest : public WorldTest {
protected:
    WorldLoadEntitiesTest()
    {
        SDL_VideoWrapper::getInstance()->init(800, 600, 32);
        lua_register(luaState, "createTestEntity", createTestEntity);
        lua_pushstring(luaState, "");
        lua_setglobal(luaState, "loaded");
    }
    ~WorldLoadEntitiesTest() override
    {
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    // An init script that creates an entity and appends its mark to the
    // global "loaded".
    void writeInitScript(const std::string& name, const std::string& mark) const
    {
        writeScript(name, "createTestEntity('COW') loaded = loaded .. '" + mark + "'");
    }

    static LevelEntity record(const char* script, int levelId, float x, bool isWaypoint, int order)
    {
        LevelEntity entity;
        entity.script = script;
        entity.x = x;
        entity.z = x + 0.5f;
        entity.heading = 90.0f;
        entity.levelId = levelId;
        entity.isWaypoint = isWaypoint ? 1 : 0;
        entity.waypointOrder = order;
        return entity;
    }
};

TEST_F(WorldLoadEntitiesTest, LoadsEntitiesBeforeWaypointsEachInFileOrder)
{
    writeInitScript("first.lua", "1");
    writeInitScript("second.lua", "2");
    writeInitScript("marker_a.lua", "a");
    writeInitScript("marker_b.lua", "b");
    Level level = makeLevel(8, 8, 1.0f);
    level.entities = {
        record("marker_a.lua", 4, 6.0f, true, 2),
        record("first.lua", 4, 1.0f, false, 0),
        record("marker_b.lua", 4, 7.0f, true, 1),
        record("second.lua", 5, 2.0f, false, 0),
    };
    world->loadLevel(writeLevel("mixed.lvl", level));

    EXPECT_EQ(luaGlobal("loaded"), "12ab");
    const EntityManager::EntityMap& entities = EntityManager::getInstance()->getEntities();
    ASSERT_EQ(entities.size(), 4u);
    // Ids follow the loading order; each entity stands where its record says.
    const float expectedX[] = {1.0f, 2.0f, 6.0f, 7.0f};
    int i = 0;
    for (const auto& [id, entity] : entities) {
        EXPECT_EQ(entity->getFrame()->getOriginX(), expectedX[i]) << "entity " << i;
        EXPECT_EQ(entity->getFrame()->getOriginZ(), expectedX[i] + 0.5f) << "entity " << i;
        ++i;
    }
    // The owner of level id 4 got both waypoints, walked by order number.
    Entity* owner = entities.begin()->second;
    EXPECT_EQ(owner->getCurrentWaypoint().x, 7.0f);
    owner->nextWaypoint();
    EXPECT_EQ(owner->getCurrentWaypoint().x, 6.0f);
}

}  // namespace

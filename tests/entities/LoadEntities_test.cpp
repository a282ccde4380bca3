// Bringing a level's entities in: the load screen's steps, placement by
// position and heading, waypoints for their owners, and the fatal and
// refused init scripts.
#include "EntitiesFixture.h"

#include "core/VectorMath.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds level records in memory, loads them through the entity manager and checks the entities,
// redraws and log lines that result. The manager runs the init script a record names, so a test
// must write its scripts to disk before it calls loadEntities. After a load, getCurrentEntity()
// gives the entity of the last record, which is how the tests reach what they just loaded. Cases
// that end the process run their load in a death test's child process, so the entities made there
// do not reach the parent.
EntityData record(const std::string& script, int levelId, float heading = 90.0f, float x = 0.0f, float z = 0.0f)
{
    EntityData data{};
    std::strncpy(data.scriptName, script.c_str(), sizeof data.scriptName - 1);
    data.x = x;
    data.y = 0.25f;
    data.z = z;
    data.heading = heading;
    data.levelId = levelId;
    return data;
}

// The level id passed here is the owner's: a waypoint record carries the id of the entity that
// walks to it, not one of its own.
EntityData waypoint(const std::string& script, int ownerLevelId, int order, float x, float z)
{
    EntityData data = record(script, ownerLevelId, 90.0f, x, z);
    data.isWaypoint = true;
    data.waypointOrder = order;
    return data;
}

// The alias below puts the death tests in a suite of their own, because googletest runs suites
// whose names end in DeathTest before the others.
class LoadEntitiesTest : public EntitiesTest {
protected:
    LoadEntitiesTest()
    {
        writeScript("cow.lua", "c_EntityCreate('COW')");
        writeScript("marker.lua", "c_EntityCreate('WAYPOINT')");
        // Runs without an error but creates no entity, which is a different case from a script
        // that is missing.
        writeScript("nothing.lua", "x = 1");
    }
};
using LoadEntitiesDeathTest = LoadEntitiesTest;

void expectProgress(const std::vector<float>& redraws, const std::vector<float>& expected)
{
    // ASSERT leaves only this helper, before the loop can index past the shorter list; the calling
    // test goes on.
    ASSERT_EQ(redraws.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(redraws[i], expected[i], 0.01f) << "redraw " << i;
}

TEST_F(LoadEntitiesTest, TheLoadScreenStepsToAHundredOverEachListOfRecords)
{
    // A start other than 0 shows that a load resets the bar: three records add 33.33 each, so
    // without the reset the first redraw would be at 103.33.
    LoadScreen::getInstance()->progress = 70.0f;
    manager->loadEntities({record("cow.lua", 1), record("cow.lua", 2), record("cow.lua", 4)});
    expectProgress(takeLoadScreenRedraws(), {33.33f, 66.67f, 100.0f});
    manager->loadEntities({waypoint("marker.lua", 4, 2, 7.0f, 8.0f), waypoint("marker.lua", 4, 1, 5.0f, 6.0f)});
    expectProgress(takeLoadScreenRedraws(), {50.0f, 100.0f});
    // Three cows and two markers: a second load adds to the entities of the first instead of
    // replacing them.
    EXPECT_EQ(manager->getEntities().size(), 5u);
    EXPECT_EQ(manager->getCurrentEntity()->getType(), &Entity::Type::WAYPOINT) << "the last record's entity";

    // Nothing to divide: the bar starts over and nothing is drawn.
    manager->loadEntities({});
    EXPECT_TRUE(takeLoadScreenRedraws().empty());
    EXPECT_EQ(LoadScreen::getInstance()->progress, 0.0f);
}

TEST_F(LoadEntitiesTest, EachEntityIsPlacedAtItsRecordsPositionAndHeading)
{
    constexpr float PI = 3.14159265f;
    // The table follows forward = (cos h, 0, -sin h): heading 90 looks along -z, and 270 gives
    // -sin 270 = 1, so +z.
    const struct {
        float heading;
        float forward[3];
    } cases[] = {
        {90.0f, {0.0f, 0.0f, -1.0f}},
        {0.0f, {1.0f, 0.0f, 0.0f}},
        {180.0f, {-1.0f, 0.0f, 0.0f}},
        {270.0f, {0.0f, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        manager->loadEntities({record("cow.lua", 1, c.heading, 3.5f, 4.5f)});
        Entity* entity = manager->getCurrentEntity();
        const float* origin = entity->getFrame()->getOrigin();
        // Exact comparison works because 3.5, 0.25 and 4.5 have exact float values; the heading
        // goes through a degree-to-radian conversion and needs a tolerance.
        EXPECT_EQ(origin[0], 3.5f);
        EXPECT_EQ(origin[1], 0.25f);
        EXPECT_EQ(origin[2], 4.5f);
        EXPECT_NEAR(entity->getHeading(), c.heading * PI / 180.0f, 1e-6f);
        const float* forward = entity->getFrame()->getForward();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(forward[i], c.forward[i], 1e-6f) << "heading " << c.heading << ", component " << i;
        EXPECT_EQ(entity->getFrame()->getUp()[1], 1.0f);
    }
}

TEST_F(LoadEntitiesTest, WaypointsGoToTheEntityOfTheirOwnersLevelId)
{
    manager->loadEntities({record("cow.lua", 4), record("cow.lua", 9)});
    // Relies on consecutive ids: the cow of level id 4 was made just before the current one, that
    // of level id 9.
    Entity* first = manager->getEntity(manager->getCurrentEntity()->getID() - 1);
    // A later record of the same level id takes the id over.
    manager->loadEntities({record("cow.lua", 4)});
    Entity* owner = manager->getCurrentEntity();

    const std::string log = logOf([&] {
        // The orders arrive as 2, then 1, so the owner must sort them: x = 5 (order 1) comes first
        // and x = 7 (order 2) after nextWaypoint(). No entity has level id 77.
        manager->loadEntities({waypoint("marker.lua", 4, 2, 7.0f, 8.0f), waypoint("marker.lua", 4, 1, 5.0f, 6.0f),
                               waypoint("marker.lua", 77, 1, 1.0f, 1.0f)});
    });
    // An x of -1 is what an entity without waypoints reports, so the earlier holder of level id 4
    // got none.
    EXPECT_EQ(first->getCurrentWaypoint().x, -1.0f);
    EXPECT_EQ(owner->getCurrentWaypoint().x, 5.0f);
    owner->nextWaypoint();
    EXPECT_EQ(owner->getCurrentWaypoint().x, 7.0f);
    EXPECT_EQ(owner->getCurrentWaypoint().z, 8.0f);
    EXPECT_NE(log.find("WAYPOINT WITHOUT OWNER, skipped: EntityData(id=77 isWaypoint=true order=1)\n"),
              std::string::npos)
        << log;

    // Each waypoint's own entity stays in the level at its place.
    const auto& markers = manager->getEntitiesByType().at(&Entity::Type::WAYPOINT);
    // The ownerless marker counts too: only its link to an owner is skipped, not its entity.
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(markers.begin()->second->getFrame()->getOrigin()[0], 7.0f);
}

// A script that has made its entity and then runs away is stopped like any
// failing script, and its entity is placed; one that runs away before
// making it ends the process as a script that makes none does.
TEST_F(LoadEntitiesTest, ARunawayInitScriptIsStoppedWithItsErrorAndLoadingGoesOn)
{
    writeScript("stuck.lua", "c_EntityCreate('COW') while true do end");
    letScriptClockTick();
    testing::internal::CaptureStderr();
    manager->loadEntities({record("stuck.lua", 1, 90.0f, 2.5f, 3.5f), record("cow.lua", 2)});
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("stuck.lua:1: script stopped: it ran for more than 10 seconds\n"), std::string::npos)
        << errors;
    ASSERT_EQ(manager->getEntities().size(), 2u);
    EXPECT_EQ(manager->getEntities().begin()->second->getFrame()->getOrigin()[0], 2.5f);
    // A stopped script must leave nothing on the shared Lua stack, or leftovers would pile up from
    // record to record.
    EXPECT_EQ(lua_gettop(luaState), 0);
}

TEST_F(LoadEntitiesTest, InitScriptsThatRunLongButFinishLoadTheWholeLevel)
{
    // Nine seconds each, between looks at the clock: the level as a whole
    // takes far longer than any one script may.
    writeScript("slow.lua", "local function busy() for j = 1, 20000 do end end\n"
                            "busy() spend(9000) busy() c_EntityCreate('COW')");
    std::vector<EntityData> records;
    // Five scripts of nine seconds make 45 in all, so this passes only if the ten-second limit
    // starts anew for each script.
    for (int levelId = 1; levelId <= 5; ++levelId)
        records.push_back(record("slow.lua", levelId));
    testing::internal::CaptureStderr();
    manager->loadEntities(records);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(manager->getEntities().size(), 5u);
}

TEST_F(LoadEntitiesDeathTest, ARecordWithoutAnEntityEndsTheProcessAfterItsLogLine)
{
    const std::string line = "<ERROR> \\[EntityManager.cpp:[0-9]+\\]\t";
    const auto load = [this](std::vector<EntityData> records) {
        // The log goes to standard output, but EXPECT_EXIT matches only the child's standard
        // error, so descriptor 1 is pointed there first.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        manager->loadEntities(std::move(records));
        // Reached only if the load returns; status 0 then fails the expected status 1.
        std::exit(0);
    };
    EXPECT_EXIT(load({record("cow.lua", 1), record("", 5)}), testing::ExitedWithCode(1),
                line + "INIT SCRIPT NOT FOUND FOR EntityData\\(id=5 isWaypoint=false\n");
    // The cow loaded first checks that an earlier record's entity is not taken for the one this
    // script failed to make.
    EXPECT_EXIT(load({record("cow.lua", 1), waypoint("nothing.lua", 1, 1, 0.0f, 0.0f)}), testing::ExitedWithCode(1),
                line + "INIT SCRIPT FAILED TO CALL EntityCreate\\(\\) for EntityData\\(id=1 isWaypoint=true\\)\n");
    EXPECT_EXIT(load({record("missing.lua", 6)}), testing::ExitedWithCode(1),
                "INIT SCRIPT FAILED TO CALL EntityCreate\\(\\) for EntityData\\(id=6 isWaypoint=false\\)\n");
}

TEST_F(LoadEntitiesDeathTest, AScriptNameThatLeavesTheScriptsFolderIsNotRun)
{
    // Each name leads to a script that would create an entity, if run.
    writeScript("sub/cow.lua", "c_EntityCreate('COW')");
    const std::string absolute = tree.write("elsewhere.lua", "c_EntityCreate('COW')");
    // Some of these names, such as sub/../cow.lua, lead back into the folder and are refused all
    // the same.
    for (const std::string& name : {std::string("../Lua Scripts/cow.lua"), std::string("..\\Lua Scripts\\cow.lua"),
                                    std::string("sub/../cow.lua"), absolute, std::string("\\x.lua")}) {
        EXPECT_EXIT(
            {
                dup2(STDERR_FILENO, STDOUT_FILENO);
                manager->loadEntities({record(name, 3)});
                std::exit(0);
            },
            testing::ExitedWithCode(1),
            "INIT SCRIPT REFUSED, its name leaves the scripts folder: .*\n.*INIT SCRIPT FAILED TO CALL "
            "EntityCreate\\(\\) for EntityData\\(id=3 isWaypoint=false\\)\n")
            << name;
    }
    // The counter-check: a plain subfolder is allowed. The count is 1 because the loads above ran
    // in child processes.
    manager->loadEntities({record("sub/cow.lua", 3)});
    EXPECT_EQ(manager->getEntities().size(), 1u) << "a name within the folder runs";
}

}  // namespace

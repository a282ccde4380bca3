// The per-frame update: its order, the Lua update functions under the
// scripts' error handler, and the Lua stack over many frames.
#include "EntitiesFixture.h"

#include "core/ToString.h"
#include "game/GlobalState.h"
#include "script/LuaCompat.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace {

// Entities are updated by rising id, so consecutive ids from here fix the order in which the
// recorders run.
constexpr int RECORDED_ID = 1000000;

std::vector<std::string> events;
// RecordingEntity::update reads this pointer without a check, so a test must set it to a living
// entity before any recorder is updated.
Entity* walker = nullptr;

std::string currentId()
{
    const Entity* current = EntityManager::getInstance()->getCurrentEntity();
    return current ? toString(current->getID(), 10) : "none";
}

// A collidable entity whose built-in update and deletion are written down.
class RecordingEntity : public CollidableEntity {
public:
    // All recorders stay at the origin with a radius of 0.5, so any two of them overlap and meet
    // in the collision pass.
    explicit RecordingEntity(int id) : CollidableEntity(&Type::TEST)
    {
        setID(id);
        setCollisionCircle(0.5f);
    }
    ~RecordingEntity() override { events.push_back("deleted " + toString(getID(), 10)); }
    void update() override
    {
        // Written before the base update runs, so the line shows the current entity and the
        // walker's path as the built-in update finds them.
        events.push_back("builtin " + toString(getID(), 10) + " current=" + currentId() +
                         " path=" + toString(int(walker->getPath().size()), 10));
        CollidableEntity::update();
    }
};

// record(text): writes the text down with the current entity.
int record(lua_State* L)
{
    // The argument has to be text or a number, because lua_tostring gives null for other values
    // and a string cannot be built from that.
    events.push_back(std::string(lua_tostring(L, 1)) + " current=" + currentId());
    return 0;
}

// addRecorder(id, updateFunction): a recording entity added in the middle
// of the frame and made current, as a script's creation does.
int addRecorder(lua_State* L)
{
    // The manager owns the new entity once it is added, and deletes it with the others.
    auto* entity = new RecordingEntity(int(lua_tonumber(L, 1)));
    entity->setUpdateFunction(lua_tostring(L, 2));
    EntityManager::getInstance()->addEntity(entity);
    EntityManager::getInstance()->setCurrentEntity(entity);
    return 0;
}

// deleteAll(): the whole level goes, in the middle of the frame.
int deleteAll(lua_State*)
{
    EntityManager::getInstance()->deleteAllEntities();
    return 0;
}

class EntityUpdateTest : public EntitiesTest {
protected:
    // The base constructor has already made the Lua state, so the extra functions can be
    // registered here. The error handler puts "handled: " before each message, which lets a test
    // see in the log that an error went through it.
    EntityUpdateTest()
    {
        events.clear();
        lua_register(luaState, "record", record);
        lua_register(luaState, "addRecorder", addRecorder);
        lua_register(luaState, "deleteAll", deleteAll);
        runLua("function KavrelErrorHandler(message) return 'handled: ' .. tostring(message) end");
    }

    // The returned pointer is only for looking at: the entity belongs to the manager and is
    // invalid after its removal.
    RecordingEntity* addRecording(int id, const char* updateFunction)
    {
        auto* entity = new RecordingEntity(id);
        entity->setUpdateFunction(updateFunction);
        manager->addEntity(entity);
        return entity;
    }
};

// The order is read from one list of events written by the Lua functions, the built-in updates and
// the destructor. The collision pass writes no event, so it is checked afterwards by its effects.
TEST_F(EntityUpdateTest, EachFrameRunsThePathFinderThenEveryEntityThenRemovalsThenCollisions)
{
    walker = makeEntity("REDNECK", 0.5f, 0.5f, 0.3f);
    // Start and goal are the same place, so the path has one tile. That path=1 stands already in
    // the first recorder's line proves that the path finder ran before the entities.
    ASSERT_TRUE(walker->requestPath(0.5f, 0.5f));  // found by the first slice
    // The late id is above all the others, so the entity that b adds during the frame is still
    // reached in that same frame.
    const int a = RECORDED_ID, b = RECORDED_ID + 1, c = RECORDED_ID + 2, late = RECORDED_ID + 10;
    ASSERT_TRUE(runLua("function updateA() record('lua a'); c_EntityRemoveAndDelete(" + toString(c, 10) + ") end\n"
                       "function updateB() record('lua b'); addRecorder(" + toString(late, 10) +
                       ", 'updateLate') end\n"
                       "function updateC() record('lua c') end\n"
                       "function updateLate() record('lua late') end\n"));
    addRecording(a, "updateA");
    addRecording(b, "updateB");
    addRecording(c, "updateC");
    const int height = lua_gettop(luaState);

    manager->update();
    const std::string A = toString(a, 10), B = toString(b, 10), C = toString(c, 10), L = toString(late, 10);
    // Entity c is removed by a, the first to run, and still has both its updates, as the deletion
    // waits until all entities are done. The built-in update of b reports the late entity as
    // current, because addRecorder changed that between b's two updates.
    const std::vector<std::string> expected = {
        "lua a current=" + A,       "builtin " + A + " current=" + A + " path=1",
        "lua b current=" + B,       "builtin " + B + " current=" + L + " path=1",
        "lua c current=" + C,       "builtin " + C + " current=" + C + " path=1",
        "lua late current=" + L,    "builtin " + L + " current=" + L + " path=1",
        "deleted " + C,
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(manager->getEntity(c), nullptr);
    EXPECT_EQ(manager->getCurrentEntity(), manager->getEntity(late)) << "the collision pass ends on the highest id";
    auto* lateEntity = static_cast<CollidableEntity*>(manager->getEntity(late));
    const std::vector<CollidableEntity*>& met = lateEntity->getCollidees();
    EXPECT_NE(std::find(met.begin(), met.end(), manager->getEntity(b)), met.end()) << "both stand at the origin";
    EXPECT_EQ(lua_gettop(luaState), height);
}

// Of the 20 entities, numbers 0, 5, 10 and 15 raise an error, 7 names a number and 8 names
// nothing. Each of these paths through the update could leave a value on the Lua stack, and over
// 1000 frames even one slot a frame would show.
TEST_F(EntityUpdateTest, TwentyScriptedEntitiesLeaveTheLuaStackAsItWasAfterAThousandFrames)
{
    std::string scripts = "calls = {}\nnotAFunction = 12\n";
    std::vector<Entity*> scripted;
    for (int i = 0; i < 20; ++i) {
        const std::string n = toString(i, 10);
        scripts += "function update" + n + "() calls[" + n + "] = (calls[" + n + "] or 0) + 1";
        scripts += i % 5 == 0 ? " error('boom " + n + "') end\n" : " end\n";
        auto* entity = static_cast<RenderableEntity*>(manager->createNewEntity("COW"));
        // The functions do not exist yet at this point. The name is enough, because it is looked
        // up when the entity is updated.
        entity->setUpdateFunction(i == 7 ? "notAFunction" : i == 8 ? "noSuchGlobal" : "update" + n);
        entity->getAnimation()->setFrames(0, 999999, 1000.0f);  // a frame every millisecond
        scripted.push_back(entity);
    }
    ASSERT_TRUE(runLua(scripts));
    const int height = lua_gettop(luaState);

    const std::string log = logOf([&] {
        for (int frame = 0; frame < 1000; ++frame) {
            advanceClock(10);
            manager->update();
        }
    });
    EXPECT_EQ(lua_gettop(luaState), height);

    EXPECT_TRUE(runLua("total = 0 for i, n in pairs(calls) do total = total + n end"));
    // The 18 entities with a real function count 1000 calls each. The four that fail are among
    // them, since they count before they raise the error.
    EXPECT_EQ(luaNumber("total"), 18 * 1000);
    const auto count = [&](const std::string& pattern) {
        const std::regex line(pattern);
        return std::distance(std::sregex_iterator(log.begin(), log.end(), line), std::sregex_iterator());
    };
    const std::string erring = toString(scripted[5]->getID(), 10);
    EXPECT_EQ(count("<ERROR> \\[EntityManager.cpp:[0-9]+\\]\tERROR IN UPDATE SCRIPT for Entity \\[" + erring +
                    "\\]: handled: .*boom 5\n"),
              1000);
    // Four entities fail in each frame. The lines for 7 and 8 have another wording and are not
    // matched by this pattern.
    EXPECT_EQ(count("ERROR IN UPDATE SCRIPT"), 4 * 1000);
    for (int i : {7, 8}) {
        EXPECT_EQ(count("<ERROR> \\[EntityManager.cpp:[0-9]+\\]\tUPDATE SCRIPT for Entity \\[" +
                        toString(scripted[i]->getID(), 10) + "\\] does not resolve to a function.\n"),
                  1000);
    }
    // Every entity, the failing ones too, had its built-in update: 10 s of
    // frames, less at most one dropped fraction per update.
    for (Entity* entity : scripted)
        EXPECT_GT(static_cast<RenderableEntity*>(entity)->getAnimation()->getCurrentFrame(), 9000);
}

// Whatever the handler returns becomes the logged text: a string or a number is printed, a table
// gives an empty text. With no handler to call, Lua puts its own message in place of the first
// error.
TEST_F(EntityUpdateTest, TheErrorValueIsLoggedAsTextWhenItIsTextOrANumber)
{
    const struct {
        const char* handler;
        const char* text;
    } cases[] = {
        {"function KavrelErrorHandler(m) return 'seen' end", "seen"},
        {"function KavrelErrorHandler(m) return 42 end", "42"},
        {"function KavrelErrorHandler(m) return {} end", ""},
        {"KavrelErrorHandler = nil", "error in error handling"},
    };
    Entity* entity = manager->createNewEntity("COW");
    entity->setUpdateFunction("fails");
    ASSERT_TRUE(runLua("function fails() error('x') end"));
    const int height = lua_gettop(luaState);
    // The line number in the log is replaced by #, so that the whole line can be compared without
    // depending on where the log call stands.
    const std::regex lineNumber(":[0-9]+\\]");
    for (const auto& c : cases) {
        // The same entity is used throughout, so the new handler takes effect only because it is
        // fetched again for every update.
        ASSERT_TRUE(runLua(c.handler));
        const std::string log = logOf([&] { manager->update(); });
        EXPECT_EQ(std::regex_replace(log, lineNumber, ":#]"),
                  "<ERROR> [EntityManager.cpp:#]\tERROR IN UPDATE SCRIPT for Entity [" +
                      toString(entity->getID(), 10) + "]: " + c.text + "\n")
            << c.handler;
        EXPECT_EQ(lua_gettop(luaState), height) << c.handler;
    }
}

// The first function simply loops. The second catches the stop with pcall and starts again, so one
// error inside the protected call is not enough to end it. The third belongs to the entity created
// last and shows that the frame gets past the other two.
TEST_F(EntityUpdateTest, ARunawayUpdateFunctionIsStoppedAndLoggedAndTheFrameGoesOn)
{
    ASSERT_TRUE(runLua("counted = 0\n"
                       "function spin() while true do end end\n"
                       "function sly() while true do pcall(function() while true do end end) end end\n"
                       "function count() counted = counted + 1 end"));
    std::vector<RenderableEntity*> entities;
    for (const char* update : {"spin", "sly", "count"}) {
        auto* entity = static_cast<RenderableEntity*>(manager->createNewEntity("COW"));
        entity->setUpdateFunction(update);
        entity->getAnimation()->setFrames(0, 999999, 1000.0f);  // a frame every millisecond
        entities.push_back(entity);
    }
    const int height = lua_gettop(luaState);
    // Switched on only after the scripts are loaded, so that loading them does not use up the
    // time.
    letScriptClockTick();

    const std::string log = logOf([&] {
        for (int frame = 0; frame < 2; ++frame) {
            advanceClock(10);
            manager->update();
        }
    });
    for (int i : {0, 1}) {
        const std::regex stopped("ERROR IN UPDATE SCRIPT for Entity \\[" + toString(entities[i]->getID(), 10) +
                                 "\\]: handled: [^\n]*script stopped: it ran for more than 10 seconds\n");
        // Two matches for two frames: a stopped function is called again in the next frame and
        // given its time anew.
        EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), stopped), std::sregex_iterator()), 2)
            << log;
    }
    EXPECT_EQ(luaNumber("counted"), 2.0) << "the other entities' functions ran";
    // Two frames of 10 ms at one animation frame per millisecond give 20, less at most one lost
    // per update, so more than 10 means that both updates arrived.
    for (const RenderableEntity* entity : entities)
        EXPECT_GT(entity->getAnimation()->getCurrentFrame(), 10) << "every built-in update ran";
    EXPECT_EQ(lua_gettop(luaState), height);
    // No hook may remain, or it would go on interrupting later Lua code in this state.
    EXPECT_EQ(lua_gethook(luaState), nullptr);
}

// The function belongs to the entity being updated, so the manager loses the current entity as
// well as those still waiting their turn. The frame must end without touching any of them.
TEST_F(EntityUpdateTest, AFrameInWhichAScriptDeletesEveryEntityEndsCleanly)
{
    ASSERT_TRUE(runLua("function wipe() deleteAll() end"));
    manager->createNewEntity("COW")->setUpdateFunction("wipe");
    for (int i = 0; i < 3; ++i)
        makeEntity("COW", 1.0f + i, 1.0f, 0.5f);
    manager->update();
    EXPECT_TRUE(manager->getEntities().empty());
    EXPECT_EQ(manager->getCurrentEntity(), nullptr);
}

}  // namespace

// Neither update function is a plain global. The first is made by __index on every lookup, while
// the second makes __index itself raise an error, so the failure comes from the lookup and not
// from a call. The counter is set before the metatable, as reading it later would otherwise end in
// the same error.
TEST_F(EntityUpdateTest, UpdateFunctionsAreReadThroughTheGlobalsTablesMetatable)
{
    // Globals that the metatable lends are found; one that it refuses with an
    // error is logged as a failed update and the frame goes on.
    ASSERT_TRUE(runLua("lent = 0\n"
                       "setmetatable(_G, {__index = function(t, name)\n"
                       "    if name == 'lentUpdate' then return function() lent = lent + 1 end end\n"
                       "    error('strict: ' .. name, 2)\n"
                       "end})"));
    Entity* borrower = manager->createNewEntity("COW");
    borrower->setUpdateFunction("lentUpdate");
    Entity* strict = manager->createNewEntity("COW");
    strict->setUpdateFunction("undeclared");
    const int height = lua_gettop(luaState);

    // Both entities share one frame, so the failed lookup and the successful call are seen side by
    // side.
    const std::string log = logOf([&] { manager->update(); });
    EXPECT_EQ(luaNumber("lent"), 1.0);
    EXPECT_NE(log.find("ERROR IN UPDATE SCRIPT for Entity [" + toString(strict->getID(), 10) + "]: "),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("strict: undeclared"), std::string::npos) << log;
    EXPECT_EQ(lua_gettop(luaState), height);
    // While the metatable is set, reading an unknown global is an error. Taking it off makes such
    // reads give nil again.
    ASSERT_TRUE(runLua("setmetatable(_G, nil)"));
}

/*
 * Runs short Lua chunks against the registered script functions and checks the values they return,
 * the log lines they write and what they do to entities, the quad tree and the world's tile table.
 * In most tests make() adds an entity and leaves it current, run() executes a chunk that acts on
 * that entity or on an id which withId() puts in place of $id, and the C++ objects are then read
 * back. The order of the make() calls therefore matters. Removals wait until
 * flushPendingRemovals() or the end of update(), and tests move time on through clockTicks.
 */
#include "script/lua_glue.h"

#include "ScriptApiTest.h"
#include "entities/CollidableEntity.h"
#include "entities/EntityManager.h"
#include "entities/QuadTree.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"
#include "game/GlobalState.h"
#include "script/LuaCompat.h"
#include "support/TestTree.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Every script function of the game, in registration order.
const std::vector<std::string> ALL_FUNCTIONS_IN_ORDER = {
    "wf", "makeParticle", "particle", "doscript", "cout", "c_print", "c_TileSetAmplification",
    "c_EntityGetTileAmplification", "c_GetTileDimensions", "c_ConvertWorldToTileCoordinates", "c_TimerCreate",
    "c_TimerGetElapsedSeconds", "c_TimerReset", "c_SetTimeStat", "c_IncrementAbductedStat",
    "c_IncrementTimesSpottedStat", "c_IncrementTimesHeardStat", "c_IncrementCattleAbducted", "c_GetScriptBasePath",
    "c_EntitySetAnimation", "c_EntitySetSpeed", "c_EntityGetSpeed", "c_EntitySetCollisionCircle", "c_EntityCreate",
    "c_EntitySetModel", "c_EntitySetUpdateFunction", "c_EntityGetID", "c_EntityGetCurrentCollidee",
    "c_EntityNextCollidee", "c_EntityNoMoreCollidees", "c_EntitySetPosition", "c_EntityTranslateWorld",
    "c_EntityTranslateLocal", "c_EntityRotateLocal", "c_EntityMoveForward", "c_EntityMoveRight",
    "c_EntityMoveTowardsPoint", "c_EntityFacePoint", "c_EntityGetCurrentWaypoint", "c_EntityNextWaypoint",
    "c_EntityPrevWaypoint", "c_EntityHasNextWaypoint", "c_EntityHasPrevWaypoint", "c_EntityCollideAndRespond",
    "c_EntityRemoveAndDelete", "c_RaiseAssertion", "c_EntityDistanceToAlien", "c_EntityDistanceToPoint",
    "c_EntityGetPosition", "c_EntityGetTileCoordinates", "c_EntitySetRenderingColor", "c_EntitySetEmissionColor",
    "c_EntityIsShadowed", "c_AlienSetBaseSpeed", "c_AlienGetBaseSpeed", "c_AlienSetTheAlien", "c_AlienIsProbing",
    "c_AlienSetNoise", "c_AlienConfigureProbe", "c_AlienRegisterHit", "c_AlienRegisterAbductedRedneck",
    "c_AlienSetProbePower", "c_AlienSetShouldUpdate", "c_AlienSetWalkSeconds", "c_AlienSetRunSeconds",
    "c_AlienSetThresholdAnimationPercentages", "c_AlienSetCloneTime", "c_AlienSetWallTime", "c_AlienSetWallSize",
    "c_CalculateCoordInFrontOfAlien", "c_getNumberOfVisas", "c_checkIfQuotaMet", "c_PlaySound", "c_LoadSound",
    "c_LoadMusic", "c_PlayMusic", "c_PlaySoundRelative", "c_StopSound", "c_RedneckCheckHearing",
    "c_RedneckCheckSight", "c_RedneckMakePath", "c_RedneckGetCurrentPathPoint", "c_RedneckNextPathPoint",
    "c_RedneckHasNextPathPoint", "c_RedneckGetAlienPos", "c_RedneckClearPathPoints", "c_RedneckConfigureWeapon",
    "c_RedneckInitiateWeapon", "c_RedneckCheckWeaponIdle", "c_BeamUpIsComplete", "c_BloodsplatIsComplete", "v", "i",
    "c_SetBerzerk", "setgamma",
};

std::set<std::string> globalNames(lua_State* L)
{
    std::set<std::string> names;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        lua_pop(L, 1);
        // After the pop the key is on top and lua_next needs it unchanged. lua_tostring would turn
        // a numeric key into a string in place and break the walk, so the type is checked first.
        if (lua_type(L, -1) == LUA_TSTRING)
            names.insert(lua_tostring(L, -1));
    }
    return names;
}

// The leaves of the tree that list the entity, once for each time they do.
std::multiset<const QuadTree*> leavesListing(const CollidableEntity* entity)
{
    // traverse hands its callback a node and one user pointer, so the entity looked for and the
    // leaves found travel together in this struct.
    struct Search {
        const CollidableEntity* entity;
        std::multiset<const QuadTree*> leaves;
    } search{entity, {}};
    EntityManager::getInstance()->getQuadTree()->traverse(
        [](QuadTree* node, void* user) {
            auto* s = static_cast<Search*>(user);
            for (const CollidableEntity* listed : node->entities) {
                if (listed == s->entity)
                    s->leaves.insert(node);
            }
            return true;
        },
        &search);
    return search.leaves;
}

// The state that a script function may change, as one comparable text.
std::string stateOf(CollidableEntity* entity)
{
    std::ostringstream text;
    const GLFrame* frame = entity->getFrame();
    const Animation* animation = entity->getAnimation();
    const Waypoint waypoint = entity->getCurrentWaypoint();
    // The model goes in as its address, so another copy of the same model counts as a change. Of
    // the two colours only the first component is written, so a test that relies on this text has
    // to alter that one.
    text << "origin " << frame->origin[0] << ',' << frame->origin[1] << ',' << frame->origin[2] << " forward "
         << frame->forward[0] << ',' << frame->forward[1] << ',' << frame->forward[2] << " speed "
         << entity->getSpeed() << " update '" << entity->getUpdateFunction() << "' radius "
         << entity->getCollisionRadius() << " model " << entity->getModel() << " frames "
         << animation->getStartFrame() << '-' << animation->getEndFrame() << ' ' << animation->getDuration()
         << " colour " << entity->getRenderingColor()[0] << " emission " << entity->getEmissionColor()[0]
         << " waypoint " << waypoint.x << ',' << waypoint.z << " leaves " << entity->getQuadTreeNodes().size()
         << " held " << (EntityManager::getInstance()->getEntity(entity->getID()) == entity);
    return text.str();
}

using ScriptApiDeathTest = ScriptApiTest;

// The table is compared as a list, so order and duplicates count. The globals are compared with
// those of a state that openState() made without registration, so that the standard Lua names drop
// out; a script function that took over a standard name would be missing from the difference and
// fail the test.
TEST(ScriptRegistration, RegistersAllNinetyFiveFunctionsInTheGamesOrderAndNothingElse)
{
    ASSERT_EQ(ALL_FUNCTIONS_IN_ORDER.size(), 95u);
    std::vector<std::string> tableNames;
    for (const ScriptFunction& row : scriptFunctions())
        tableNames.push_back(row.name);
    EXPECT_EQ(tableNames, ALL_FUNCTIONS_IN_ORDER);

    lua_State* plain = openState();
    lua_State* L = openState();
    registerLuaFunctions(L);
    std::set<std::string> added;
    const std::set<std::string> before = globalNames(plain);
    for (const std::string& name : globalNames(L)) {
        if (!before.count(name))
            added.insert(name);
    }
    EXPECT_EQ(added, std::set<std::string>(ALL_FUNCTIONS_IN_ORDER.begin(), ALL_FUNCTIONS_IN_ORDER.end()));
    for (const ScriptFunction& row : scriptFunctions()) {
        lua_getglobal(L, row.name);
        // A right name bound to another row's function would pass the checks on names, so each
        // global is compared with its own row.
        EXPECT_EQ(lua_tocfunction(L, -1), row.function) << row.name;
        lua_pop(L, 1);
    }
    EXPECT_EQ(lua_gettop(L), 0);
    lua_close(plain);
    lua_close(L);
}

TEST_F(ScriptApiTest, CreateMakesTheNewEntityCurrentForTheRestOfTheChunk)
{
    // c_EntitySetSpeed and c_EntityGetSpeed get no id here, so they can reach the new entity only
    // because c_EntityCreate left it current.
    const std::vector<std::string> results = run("local id = c_EntityCreate('STATIC') c_EntitySetSpeed(3) "
                                                 "return id, c_EntityGetID(), c_EntityGetSpeed()");
    Entity* created = manager->getCurrentEntity();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->getType(), &Entity::Type::STATIC);
    const std::string id = std::to_string(created->getID());
    EXPECT_EQ(results, (std::vector<std::string>{id, id, "3"}));
    EXPECT_EQ(created->getSpeed(), 3.0f);
}

// EXPECT_EXIT runs the block in a child process, so neither the exit nor the redirected output
// touches the other tests.
TEST_F(ScriptApiDeathTest, CreatingAnUnknownTypeEndsTheProcessAfterTheManagersLogLine)
{
    // Log lines go to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            run("c_EntityCreate('NOPE')");
        },
        testing::ExitedWithCode(1), "UNKNOWN ENTITY TYPE: NOPE\n");
}

TEST_F(ScriptApiTest, FunctionsReadTheLastArgumentsTextThatConvertsAndZeroForTheRest)
{
    struct Case {
        const char* chunk;
        std::vector<std::string> results;
    };
    // Arguments are counted from the end: (5, 7) sets 7, and from (1, 2) the call
    // c_EntityTranslateWorld(9, 1, '2') drops the 9 and ends at (2, 4). c_EntitySetPosition(7)
    // differs: its one value is taken as x, and z becomes 0.
    const Case cases[] = {
        {"c_EntitySetSpeed(5, 7) return c_EntityGetSpeed()", {"7"}},
        {"c_EntitySetSpeed('12') return c_EntityGetSpeed()", {"12"}},
        {"c_EntitySetSpeed({}) return c_EntityGetSpeed()", {"0"}},
        {"c_EntitySetSpeed() return c_EntityGetSpeed()", {"0"}},
        {"c_EntityTranslateWorld(9, 1, '2') return c_EntityGetPosition()", {"2", "4"}},
        {"return c_EntityDistanceToPoint(100, 1, 2)", {"0"}},
        {"c_EntitySetPosition(7) return c_EntityGetPosition()", {"7", "0"}},
    };
    CollidableEntity* entity = make("COW", 1.0f, 2.0f);
    for (const Case& c : cases) {
        // The rows share one entity, so each starts from the same place. No row expects the speed
        // 3, which would mean that the call wrote nothing.
        entity->getFrame()->setOrigin(1.0f, 0.0f, 2.0f);
        entity->setSpeed(3.0f);
        EXPECT_EQ(run(c.chunk), c.results) << c.chunk;
    }

    run("c_EntitySetRenderingColor(9, 0.25, 0.5, 0.75, 1) c_EntitySetEmissionColor(0.5, 0.25, 0, 1)");
    EXPECT_EQ(std::vector<float>(entity->getRenderingColor(), entity->getRenderingColor() + 4),
              (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(std::vector<float>(entity->getEmissionColor(), entity->getEmissionColor() + 4),
              (std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f}));
}

TEST_F(ScriptApiTest, ArgumentsThatWereNotPassedReadAsNilNotAsTheCallersOwnValues)
{
    CollidableEntity* entity = make("COW", 1.0f, 2.0f);
    // Starts away from zero, so that the zeros expected below can only come from the call.
    const float glow[4] = {0.1f, 0.1f, 0.1f, 0.1f};
    entity->setEmissionColor(glow);
    // Below a C function's arguments lie the function itself and the
    // caller's locals; these calls pass fewer arguments than they read.
    run("local function caller()"
        "  local a, b, c, d = 0.25, 0.5, 0.75, 9"
        "  c_EntitySetRenderingColor(1)"
        "  c_EntitySetEmissionColor()"
        "  c_EntityRotateLocal(90)"
        "  return a + b + c + d "
        "end "
        "caller()");
    // The single 1 is the last argument and so becomes alpha; red, green and blue must read as 0
    // and not as the caller's 0.25, 0.5 and 0.75.
    EXPECT_EQ(std::vector<float>(entity->getRenderingColor(), entity->getRenderingColor() + 4),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(std::vector<float>(entity->getEmissionColor(), entity->getEmissionColor() + 4),
              (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
    // A lone 90 gives no turn: the default forward direction must remain.
    const float* forward = entity->getFrame()->getForward();
    EXPECT_EQ(std::vector<float>(forward, forward + 3), (std::vector<float>{0.0f, 0.0f, -1.0f}));
}

TEST_F(ScriptApiTest, AnOptionalIdActsOnThatEntityAndLeavesTheCurrentOneAsItWas)
{
    struct Case {
        const char* chunk;
        std::function<void(CollidableEntity* other)> check;
    };
    // An id is cut to a whole number, so $id + 0.9 still names the entity. It comes last in these
    // calls except for c_EntitySetUpdateFunction, which takes it before the name.
    const Case cases[] = {
        {"c_EntitySetPosition(3, 4, $id)",
         [](CollidableEntity* other) {
             // Scripts give x and z only; the height of 2 that make() set has to stay.
             const float* origin = other->getFrame()->getOrigin();
             EXPECT_EQ(std::vector<float>(origin, origin + 3), (std::vector<float>{3.0f, 2.0f, 4.0f}));
         }},
        {"c_EntitySetPosition(3, 4, $id + 0.9)",
         [](CollidableEntity* other) { EXPECT_EQ(other->getFrame()->getOriginX(), 3.0f); }},
        {"c_EntitySetCollisionCircle(1.5, $id)",
         [](CollidableEntity* other) { EXPECT_EQ(other->getCollisionRadius(), 1.5f); }},
        {"c_EntitySetAnimation({2, 5, 1}, $id)",
         [](CollidableEntity* other) {
             EXPECT_EQ(other->getAnimation()->getStartFrame(), 2);
             EXPECT_EQ(other->getAnimation()->getEndFrame(), 5);
         }},
        {"c_EntitySetModel(modelFile, $id)",
         [this](CollidableEntity* other) {
             ASSERT_NE(other->getModel(), nullptr);
             EXPECT_EQ(other->getModel()->name, modelFile);
         }},
        {"c_EntitySetUpdateFunction($id, 'think')",
         [](CollidableEntity* other) { EXPECT_EQ(other->getUpdateFunction(), "think"); }},
        {"x, z = c_EntityGetPosition($id)",
         [this](CollidableEntity*) {
             // x and z are globals of the Lua state, which outlives a run(), so a second chunk can
             // return them.
             EXPECT_EQ(run("return x, z"), (std::vector<std::string>{"8", "9"}));
         }},
        {"c_EntityRemoveAndDelete($id)",
         [this](CollidableEntity* other) {
             // The id is copied first because flushPendingRemovals() deletes the entity and the
             // pointer may not be used after it.
             const int id = other->getID();
             EXPECT_EQ(manager->getEntity(id), other) << "deleted before the safe point";
             manager->flushPendingRemovals();
             EXPECT_EQ(manager->getEntity(id), nullptr);
         }},
    };
    for (const Case& c : cases) {
        // self is made second and is therefore current. Its state must come out unchanged, which
        // shows that the call neither fell back on it nor left the other entity current.
        CollidableEntity* other = make("COW", 8.0f, 9.0f, 0.5f, 2.0f);
        CollidableEntity* self = make("COW", 1.0f, 1.0f);
        const std::string selfBefore = stateOf(self);
        run(withId(c.chunk, other->getID()));
        c.check(other);
        EXPECT_EQ(manager->getCurrentEntity(), self) << c.chunk;
        EXPECT_EQ(stateOf(self), selfBefore) << c.chunk;
    }
}

TEST_F(ScriptApiTest, SetUpdateFunctionTakesAnIdOnlyFromExactlyTwoArguments)
{
    struct Case {
        const char* chunk;
        const char* selfName;
        const char* otherName;
    };
    // With exactly two arguments the first is the id, even when the second has no text. With
    // three, the id is ignored and the last one names the function for the current entity. A
    // number is taken as its text, 7 giving "7", and a table as an empty name.
    const Case cases[] = {
        {"c_EntitySetUpdateFunction('think')", "think", ""},
        {"c_EntitySetUpdateFunction($id, 'think')", "", "think"},
        {"c_EntitySetUpdateFunction($id, 99, 'think')", "think", ""},
        {"c_EntitySetUpdateFunction($id, 7)", "", "7"},
        {"c_EntitySetUpdateFunction($id, {})", "", ""},
        {"c_EntitySetUpdateFunction()", "", ""},
    };
    for (const Case& c : cases) {
        CollidableEntity* other = make("COW", 8.0f, 9.0f);
        CollidableEntity* self = make("COW", 1.0f, 1.0f);
        logOf([&] { run(withId(c.chunk, other->getID())); });
        EXPECT_EQ(self->getUpdateFunction(), c.selfName) << c.chunk;
        EXPECT_EQ(other->getUpdateFunction(), c.otherName) << c.chunk;
        EXPECT_EQ(manager->getCurrentEntity(), self) << c.chunk;
    }
}

// Every function that acts on the current entity, with what it returns when
// there is none. $id names an entity that is not current.
const struct MissingCase {
    const char* chunk;
    // As run() lists them: an empty list means that the call returned nothing, which is not the
    // same as a returned nil.
    std::vector<std::string> results;
} CURRENT_ENTITY_CALLS[] = {
    {"return c_EntityGetID()", {"-1"}},
    {"return c_EntityGetSpeed()", {"nil"}},
    {"return c_EntityGetPosition()", {"nil", "nil"}},
    {"return c_EntityDistanceToPoint(1, 2)", {"nil"}},
    {"return c_EntityMoveTowardsPoint(1, 2)", {"false"}},
    {"return c_EntityGetCurrentWaypoint()", {"-1", "-1"}},
    {"return c_EntityHasNextWaypoint()", {"false"}},
    {"return c_EntityHasPrevWaypoint()", {"false"}},
    {"return c_EntityNoMoreCollidees()", {"true"}},
    {"return c_EntityGetCurrentCollidee()", {"nil", "-1", "nil", "nil"}},
    {"return c_EntitySetSpeed(1)", {}},
    {"return c_EntitySetAnimation({1, 2, 3})", {}},
    {"return c_EntitySetCollisionCircle(1)", {}},
    {"return c_EntitySetModel(modelFile)", {}},
    {"return c_EntitySetUpdateFunction('f')", {}},
    {"return c_EntitySetPosition(1, 2)", {}},
    {"return c_EntityTranslateWorld(1, 2)", {}},
    {"return c_EntityTranslateLocal(1, 2)", {}},
    {"return c_EntityRotateLocal(90, 0, 1, 0)", {}},
    {"return c_EntityMoveForward(1)", {}},
    {"return c_EntityMoveRight(1)", {}},
    {"return c_EntityFacePoint(1, 2)", {}},
    {"return c_EntityNextWaypoint()", {}},
    {"return c_EntityPrevWaypoint()", {}},
    {"return c_EntityNextCollidee()", {}},
    {"return c_EntityCollideAndRespond($id)", {}},
    {"return c_EntityRemoveAndDelete()", {}},
    {"return c_EntitySetRenderingColor(0, 0, 0, 0)", {}},
    {"return c_EntitySetEmissionColor(1, 1, 1, 1)", {}},
};

TEST_F(ScriptApiTest, WithoutACurrentEntityCallsChangeNothingAndReturnTheirFailureResults)
{
    CollidableEntity* bystander = make("COW", 1.0f, 1.0f);
    const std::string before = stateOf(bystander);
    for (const MissingCase& c : CURRENT_ENTITY_CALLS) {
        // Set again for every row, so that no row depends on what the one before left current.
        manager->setCurrentEntity(nullptr);
        const std::string log = logOf([&] { EXPECT_EQ(run(withId(c.chunk, bystander->getID())), c.results) << c.chunk; });
        EXPECT_NE(log.find("no current entity\n"), std::string::npos) << c.chunk;
        // Removal is put off until a safe point, so a wrongly queued bystander would still look
        // untouched without this.
        manager->flushPendingRemovals();
        EXPECT_EQ(stateOf(bystander), before) << c.chunk;
    }
    // Matches up to the colon only, leaving out the line number, which changes whenever the source
    // is edited.
    EXPECT_NE(logOf([&] { run("c_EntitySetSpeed(1)"); }).find("<ERROR> [lua_glue.cpp:"), std::string::npos);
}

// Each call names an id that no entity has any more. It must give up there and not act on the
// current entity, whose state is compared after the pending removals have run.
TEST_F(ScriptApiTest, AStaleIdChangesNothingAndReturnsTheFailureResults)
{
    const int stale = staleId();
    CollidableEntity* current = make("COW", 1.0f, 1.0f);
    const std::string before = stateOf(current);
    const MissingCase cases[] = {
        {"return c_EntityGetPosition($id)", {"nil", "nil"}},
        {"return c_EntitySetPosition(1, 2, $id)", {}},
        {"return c_EntitySetCollisionCircle(1, $id)", {}},
        {"return c_EntitySetAnimation({1, 2, 3}, $id)", {}},
        {"return c_EntitySetModel(modelFile, $id)", {}},
        {"return c_EntitySetUpdateFunction($id, 'f')", {}},
        {"return c_EntityRemoveAndDelete($id)", {}},
        {"return c_EntityCollideAndRespond($id)", {}},
    };
    for (const MissingCase& c : cases) {
        const std::string log = logOf([&] { EXPECT_EQ(run(withId(c.chunk, stale)), c.results) << c.chunk; });
        EXPECT_NE(log.find("no entity with id " + std::to_string(stale) + "\n"), std::string::npos) << c.chunk;
        manager->flushPendingRemovals();
        EXPECT_EQ(stateOf(current), before) << c.chunk;
        EXPECT_EQ(manager->getCurrentEntity(), current) << c.chunk;
    }
}

TEST_F(ScriptApiTest, AnIdThatIsNoWholeNumberWithinIntNamesNoEntity)
{
    // Entities under the ids that an unchecked conversion of NaN, the
    // infinities and huge numbers gives, and a current one; told apart by x.
    std::vector<std::pair<int, CollidableEntity*>> held;
    // The order fixes each entity's x: 1 for id 0, 2 for INT_MAX, 3 for INT_MIN and 4 for 1000000.
    // The last is made current, so an x of 4 in a result would betray a fall back on the current
    // entity.
    for (const int id : {0, INT_MAX, INT_MIN, 1000000}) {
        auto* entity = new CollidableEntity(&Entity::Type::COW);
        entity->setID(id);
        entity->getFrame()->setOrigin(float(held.size() + 1), 0.0f, 1.0f);
        manager->addEntity(entity);
        held.emplace_back(id, entity);
    }
    manager->setCurrentEntity(held.back().second);
    struct Case {
        const char* id;
        std::vector<std::string> position;
    };
    // The number is cut towards zero before it is matched: -0.5 names 0, and 2^31 - 0.5 names
    // 2147483647, while 2^31 itself is one too many. 2^32 matters because its low 32 bits are 0,
    // an id in use here.
    const Case cases[] = {
        {"-0.5", {"1", "1"}},
        {"2^31 - 0.5", {"2", "1"}},
        {"-2^31", {"3", "1"}},
        {"0 / 0", {"nil", "nil"}},
        {"1 / 0", {"nil", "nil"}},
        {"-1 / 0", {"nil", "nil"}},
        {"2^31", {"nil", "nil"}},
        {"-2^31 - 1", {"nil", "nil"}},
        {"2^32", {"nil", "nil"}},
        {"'1e300'", {"nil", "nil"}},
    };
    for (const Case& c : cases) {
        const std::string chunk = std::string("return c_EntityGetPosition(") + c.id + ")";
        const std::string log = logOf([&] { EXPECT_EQ(run(chunk), c.position) << c.id; });
        // The first three ids are real entities, which the calls below would move and delete.
        if (c.position[0] != "nil")
            continue;
        EXPECT_NE(log.find("c_EntityGetPosition: no entity with id "), std::string::npos) << c.id;
        logOf([&] {
            run(std::string("c_EntitySetPosition(9, 9, ") + c.id + ") c_EntityRemoveAndDelete(" + c.id +
                ") c_EntitySetUpdateFunction(" + c.id + ", 'f')");
        });
        manager->flushPendingRemovals();
        for (const auto& [id, entity] : held) {
            ASSERT_EQ(manager->getEntity(id), entity) << c.id << ": deleted";
            EXPECT_NE(entity->getFrame()->getOriginX(), 9.0f) << c.id;
            EXPECT_EQ(entity->getUpdateFunction(), "") << c.id;
        }
        EXPECT_EQ(manager->getCurrentEntity(), held.back().second) << c.id;
    }
}

TEST_F(ScriptApiTest, AnEntityOfTheWrongKindIsLeftAlone)
{
    // A plain Entity has a position but is neither renderable nor collidable. Calls that need
    // those kinds must refuse it and return the same results as with no entity at all, while
    // c_EntitySetPosition still works.
    auto* plain = new Entity(&Entity::Type::TEST);
    plain->setID(1000000);
    manager->addEntity(plain);
    manager->setCurrentEntity(plain);
    const MissingCase cases[] = {
        {"return c_EntitySetModel(modelFile)", {}},
        {"return c_EntitySetAnimation({1, 2, 3})", {}},
        {"return c_EntitySetRenderingColor(0, 0, 0, 0)", {}},
        {"return c_EntitySetCollisionCircle(1)", {}},
        {"return c_EntityMoveTowardsPoint(5, 5)", {"false"}},
        {"return c_EntityGetCurrentCollidee()", {"nil", "-1", "nil", "nil"}},
        {"return c_EntityNoMoreCollidees()", {"true"}},
        {"c_EntitySetPosition(3, 4) return c_EntityGetPosition()", {"3", "4"}},
    };
    for (const MissingCase& c : cases)
        logOf([&] { EXPECT_EQ(run(c.chunk), c.results) << c.chunk; });
    EXPECT_NE(logOf([&] { run("c_EntitySetModel(modelFile)"); }).find("entity 1000000 is not renderable\n"),
              std::string::npos);
    EXPECT_EQ(manager->getCurrentEntity(), plain);
}

TEST_F(ScriptApiTest, BadArgumentsRaiseNoLuaError)
{
    make("COW", 1.0f, 1.0f);
    // Wrong types, missing values, NaN and numbers beyond int have to be dealt with inside the C++
    // functions; an error raised there would end the calling script.
    const char* const calls[] = {
        "c_EntitySetAnimation(5)",
        "c_EntitySetAnimation('abc')",
        "c_EntitySetAnimation()",
        "c_EntitySetAnimation({})",
        "c_EntitySetAnimation({1})",
        "c_EntitySetAnimation({1, 2})",
        "c_EntitySetAnimation({a = 1, b = {}, c = print, d = 4})",
        "c_EntitySetAnimation(nil, 3)",
        "c_EntitySetModel()",
        "c_EntitySetModel({})",
        "c_EntitySetModel(print)",
        "c_EntityCreate()",
        "c_EntityCreate({})",
        "c_EntitySetUpdateFunction(nil, nil)",
        "c_EntityRotateLocal()",
        "c_EntityRotateLocal('x', 'y', 'z', 'w')",
        "c_EntityCollideAndRespond()",
        "c_EntityCollideAndRespond(c_EntityGetID())",
        "c_EntitySetPosition(0 / 0, 1 / 0)",
        "c_EntityDistanceToPoint(coroutine.create(function() end), {})",
        "c_EntityGetPosition(1e300)",
        "c_EntitySetCollisionCircle(-1)",
        "c_EntityMoveTowardsPoint(0 / 0, 0 / 0)",
        "c_EntityRemoveAndDelete(-1e300)",
        "c_TileSetAmplification()",
        "c_TileSetAmplification(print, {})",
        "c_TileSetAmplification(-1e300, 0 / 0)",
    };
    for (const char* call : calls) {
        // pcall gives true only when nothing was raised. The inner function returns no values, so
        // true is the single result whatever the call itself returns.
        const std::string chunk = std::string("return pcall(function() ") + call + " end)";
        logOf([&] { EXPECT_EQ(run(chunk), std::vector<std::string>{"true"}) << call; });
    }
}

// Unlike an unknown type name, which ends the process, a missing one gives -1 and a log line.
TEST_F(ScriptApiTest, CreateWithoutATypeNameCreatesNothing)
{
    const std::size_t held = manager->getEntities().size();
    const std::string log = logOf([&] { EXPECT_EQ(run("return c_EntityCreate()"), std::vector<std::string>{"-1"}); });
    EXPECT_NE(log.find("c_EntityCreate: no entity type name given\n"), std::string::npos);
    EXPECT_EQ(manager->getEntities().size(), held);
}

TEST_F(ScriptApiTest, SetAnimationReadsTheFirstThreeValuesOfItsTable)
{
    struct Case {
        const char* chunk;
        int start;
        int end;
        float duration;
        // Refused rows must log a line and keep the three old values; rows with other odd input
        // must not log it.
        bool refused = false;
    };
    // Start and end are cut to whole numbers. A missing or unreadable end takes the start's value,
    // so {'3', {}, 2} gives 3 to 3, and a missing duration becomes FLT_MAX. With no table as the
    // first argument nothing changes. One frame number out of range refuses the whole call: 2^31
    // is one above the largest int.
    const Case cases[] = {
        {"c_EntitySetAnimation({2, 6, 1.5})", 2, 6, 1.5f},
        {"c_EntitySetAnimation({2.9, 6.9, 1.5, 99})", 2, 6, 1.5f},
        {"c_EntitySetAnimation({2, 6})", 2, 6, FLT_MAX},
        {"c_EntitySetAnimation({4})", 4, 4, FLT_MAX},
        {"c_EntitySetAnimation({})", 0, 0, FLT_MAX},
        {"c_EntitySetAnimation({'3', {}, 2})", 3, 3, 2.0f},
        {"c_EntitySetAnimation('abc')", 1, 3, 2.0f},
        {"c_EntitySetAnimation(7, {2, 6, 1.5})", 1, 3, 2.0f},
        {"c_EntitySetAnimation({0 / 0, 6, 1.5})", 1, 3, 2.0f, true},
        {"c_EntitySetAnimation({2, 1 / 0, 1.5})", 1, 3, 2.0f, true},
        {"c_EntitySetAnimation({2, 2^31, 1.5})", 1, 3, 2.0f, true},
        {"c_EntitySetAnimation({-2^31 - 1, 6, 1.5})", 1, 3, 2.0f, true},
    };
    CollidableEntity* entity = make("COW", 1.0f, 1.0f);
    for (const Case& c : cases) {
        entity->getAnimation()->setFrames(1, 3, 2.0f);
        const std::string log = logOf([&] { run(c.chunk); });
        EXPECT_EQ(log.find("are not whole numbers within range\n") != std::string::npos, c.refused) << c.chunk;
        EXPECT_EQ(entity->getAnimation()->getStartFrame(), c.start) << c.chunk;
        EXPECT_EQ(entity->getAnimation()->getEndFrame(), c.end) << c.chunk;
        EXPECT_EQ(entity->getAnimation()->getDuration(), c.duration) << c.chunk;
    }
}

TEST_F(ScriptApiTest, TileSetAmplificationSetsTheWorldsTableByWholeTileType)
{
    struct Case {
        const char* chunk;
        int type;  // -1: the table stays as it was
        float value;
    };
    // The last two arguments are the type and the value, so (9, 1, 7, 6) sets type 7 to 6; a
    // single 8 is the value and the type falls to 0. Types run from 0 to 9 after cutting, so -0.5
    // is 0 and 10 is out. Cut down to 32 bits, 2^32 + 5 would become 5 and overwrite a real entry.
    const Case cases[] = {
        {"c_TileSetAmplification(5, 2.5)", 5, 2.5f},
        {"c_TileSetAmplification(3.9, '0.5')", 3, 0.5f},
        {"c_TileSetAmplification(-0.5, 4)", 0, 4.0f},
        {"c_TileSetAmplification(9, 1, 7, 6)", 7, 6.0f},
        {"c_TileSetAmplification(8)", 0, 8.0f},
        {"c_TileSetAmplification(10, 3)", -1, 0.0f},
        {"c_TileSetAmplification(-1, 3)", -1, 0.0f},
        {"c_TileSetAmplification(2^32 + 5, 3)", -1, 0.0f},
        {"c_TileSetAmplification(0 / 0, 3)", -1, 0.0f},
        {"c_TileSetAmplification(-1 / 0, 3)", -1, 0.0f},
    };
    World* world = World::getInstance();
    // The amplification script runs with no entity current.
    ASSERT_EQ(manager->getCurrentEntity(), nullptr);
    for (const Case& c : cases) {
        // No row stores -1, so it marks the entries that were not written. All ten are compared,
        // which also catches a value stored under the wrong type.
        for (int type = 0; type < 10; ++type)
            world->setAmplification(type, -1.0f);
        logOf([&] { EXPECT_EQ(run(c.chunk), std::vector<std::string>{}) << c.chunk; });
        for (int type = 0; type < 10; ++type)
            EXPECT_EQ(world->getAmplification(type), type == c.type ? c.value : -1.0f) << c.chunk << " type " << type;
    }
    const std::string log = logOf([&] { run("c_TileSetAmplification(2^32 + 5, 3)"); });
    EXPECT_NE(log.find("c_TileSetAmplification: tile type 4294967301 is not a whole number within range\n"),
              std::string::npos);
}

TEST_F(ScriptApiTest, CreatingALevelRunsTheAmplificationScriptIntoTheTable)
{
    tree.makeDir("Game");
    tree.makeDir("Lua Scripts");
    tree.write("Lua Scripts/TileTypeAmp.lua", "c_TileSetAmplification(1, 1.0) c_TileSetAmplification(5, 2.0)");
    // create() finds the script relative to the working directory, in the folder beside Game, so
    // the directory must be changed before the level is made.
    const WorkingDirectory inGameFolder(tree.path("Game"));
    World* world = World::getInstance();
    world->create(4, 4, 1.0f);
    EXPECT_EQ(world->getAmplification(1), 1.0f);
    EXPECT_EQ(world->getAmplification(5), 2.0f);
    // The script does not mention type 0, and such an entry reads -1 after create().
    EXPECT_EQ(world->getAmplification(0), -1.0f);
}

TEST_F(ScriptApiTest, SetModelSharesTheLoadedModelAndAnUnreadableFileLeavesNone)
{
    CollidableEntity* first = make("COW", 1.0f, 1.0f);
    run("c_EntitySetModel(modelFile)");
    CollidableEntity* second = make("COW", 2.0f, 2.0f);
    run("c_EntitySetModel(modelFile)");
    ASSERT_NE(first->getModel(), nullptr);
    EXPECT_EQ(first->getModel()->name, modelFile);
    // The same address and not just the same name: the second call must reuse the loaded model.
    EXPECT_EQ(second->getModel(), first->getModel());
    // A model without a texture is filed under its texture id -1.
    EXPECT_EQ(manager->getEntitiesByTexture().at(unsigned(-1)).count(second->getID()), 1u);

    // The second cow is current and loses the model it had; the first shares that model and must
    // keep it.
    const std::string log = logOf([&] { run("c_EntitySetModel('no such model.rtg')"); });
    EXPECT_NE(log.find("NONEXISTENT MODEL FILE: no such model.rtg"), std::string::npos);
    EXPECT_EQ(second->getModel(), nullptr);
    EXPECT_EQ(first->getModel()->name, modelFile);
}

TEST_F(ScriptApiTest, MovingFunctionsFileTheEntityInTheLeavesOfItsNewPlace)
{
    // At (0.5, 0.5) with radius 0.1 the entity lies in one leaf; a tenth to
    // the east or to the south takes it across a leaf boundary.
    const char* const moves[] = {
        "c_EntitySetPosition(0.6, 0.5)",
        "c_EntityTranslateWorld(0.1, 0)",
        "c_EntityTranslateLocal(-0.1, 0)",
        "c_EntityMoveForward(-0.1)",
        "c_EntityMoveRight(-0.1)",
        "c_EntityMoveTowardsPoint(5, 0.5) advanceClock(500) c_EntityMoveTowardsPoint(5, 0.5)",
    };
    // The last move covers ground by elapsed time, so its chunk needs a way to pass 500 ticks
    // between its two calls. The lambda captures nothing, as Lua takes a plain C function pointer.
    lua_register(L, "advanceClock", [](lua_State* state) {
        clockTicks += std::uint32_t(lua_tonumber(state, -1));
        return 0;
    });
    // The signs follow from the default axes: forward is world -z, so moving forward by -0.1 goes
    // south, and local x is world -x, so a local shift of -0.1 goes east.
    for (const char* move : moves) {
        CollidableEntity* entity = make("COW", 0.5f, 0.5f, 0.1f);
        entity->setSpeed(2.0f);
        const std::multiset<const QuadTree*> before = leavesListing(entity);
        run(move);
        const float* origin = entity->getFrame()->getOrigin();
        // A new entity at the same spot is filed from scratch, so its leaves are the ones the
        // moved entity should be in.
        CollidableEntity* twin = make("COW", origin[0], origin[2], 0.1f);
        const std::multiset<const QuadTree*> after = leavesListing(entity);
        EXPECT_NE(after, before) << move << ": the move crossed no leaf boundary";
        EXPECT_EQ(after, leavesListing(twin)) << move;
        // The entity keeps its own list of leaves, which has to agree with the tree after the
        // move.
        EXPECT_EQ(after.size(), entity->getQuadTreeNodes().size()) << move;
        manager->deleteAllEntities();
        manager->createQuadTree();
    }
}

TEST_F(ScriptApiTest, MoveTowardsPointStepsUntilThePointIsWithinTheRadius)
{
    CollidableEntity* entity = make("COW", 0.0f, 0.0f, 1.0f, 0.0f);
    entity->setSpeed(4.0f);
    // The point is about 0.71 away, inside the radius of 1, so the entity counts as arrived and
    // must not move.
    EXPECT_EQ(run("return c_EntityMoveTowardsPoint(0.5, 0.5)"), std::vector<std::string>{"true"});
    EXPECT_EQ(entity->getFrame()->getOriginX(), 0.0f);
    EXPECT_EQ(entity->getFrame()->getOriginZ(), 0.0f);

    std::vector<std::string> arrived = run("return c_EntityMoveTowardsPoint(6, 0)");
    EXPECT_EQ(arrived, std::vector<std::string>{"false"});
    int calls = 1;
    // The limit of 100 calls ends the loop if the entity never arrives; each call but the first
    // has 100 more ticks to move in.
    for (; arrived != std::vector<std::string>{"true"} && calls < 100; ++calls) {
        clockTicks += 100;
        const float x = entity->getFrame()->getOriginX();
        arrived = run("return c_EntityMoveTowardsPoint(6, 0)");
        if (arrived == std::vector<std::string>{"true"}) {
            EXPECT_EQ(entity->getFrame()->getOriginX(), x) << "moved on the call that arrived";
        }
    }
    EXPECT_LT(calls, 100);
    // Arrival means being within the radius of 1 from x = 6, hence an x above 5.
    EXPECT_GT(entity->getFrame()->getOriginX(), 5.0f);
    EXPECT_NEAR(entity->getFrame()->getOriginZ(), 0.0f, 1.0f);
}

TEST_F(ScriptApiTest, DistanceToPointCountsTheEntitysHeight)
{
    struct Case {
        float x, y, z;
        const char* chunk;
        const char* distance;
    };
    // The point lies at height 0. For the entity at x 3, y 4, z 0 the distance to (0, 0) is the
    // root of 9 + 16, which is 5; without the height it would be 3.
    const Case cases[] = {
        {3.0f, 4.0f, 0.0f, "return c_EntityDistanceToPoint(0, 0)", "5"},
        {0.0f, 4.0f, 3.0f, "return c_EntityDistanceToPoint(0, 0)", "5"},
        {3.0f, 0.0f, 4.0f, "return c_EntityDistanceToPoint(3, 4)", "0"},
        {1.0f, 0.0f, 1.0f, "return c_EntityDistanceToPoint(4, 5)", "5"},
    };
    for (const Case& c : cases) {
        make("COW", c.x, c.z, 0.5f, c.y);
        EXPECT_EQ(run(c.chunk), std::vector<std::string>{c.distance}) << c.x << ',' << c.y << ',' << c.z;
    }
}

TEST_F(ScriptApiTest, RotateLocalTurnsAboutTheEntitysOwnAxesInDegrees)
{
    struct Case {
        float x, z;
        const char* chunk;
        float forward[3];
        float up[3];
    };
    // Positive angles turn left: from forward (0, 0, -1), 90 degrees about y gives (-1, 0, 0). The
    // first two rows differ only in position, which must not matter, and an axis of length zero
    // must leave the directions as they are and not fill them with NaN.
    const Case cases[] = {
        {10.0f, 5.0f, "c_EntityRotateLocal(90, 0, 1, 0)", {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {0.0f, 0.0f, "c_EntityRotateLocal(90, 0, 1, 0)", {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {1.0f, 1.0f, "c_EntityRotateLocal(-90, 0, 1, 0)", {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {1.0f, 1.0f, "c_EntityRotateLocal(180, 0, 1, 0)", {0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}},
        {1.0f, 1.0f, "c_EntityRotateLocal(90, 0, 0, 0)", {0.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
        // Local x is up x forward, world -x for the default axes.
        {1.0f, 1.0f, "c_EntityRotateLocal(90, 1, 0, 0)", {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        CollidableEntity* entity = make("COW", c.x, c.z);
        run(c.chunk);
        const GLFrame* frame = entity->getFrame();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(frame->forward[i], c.forward[i], 1e-6f) << c.chunk << " forward " << i;
            EXPECT_NEAR(frame->up[i], c.up[i], 1e-6f) << c.chunk << " up " << i;
        }
        EXPECT_EQ(frame->getOriginX(), c.x);
        EXPECT_EQ(frame->getOriginZ(), c.z);
    }
}

TEST_F(ScriptApiTest, WaypointsAreWalkedInOrderAndWrap)
{
    // Notes the current waypoint and the two answers about its neighbours, then does so again
    // after each of three steps forward and one step back.
    const char* const walk = "local seen = {} "
                             "local function note() "
                             "  local x, z = c_EntityGetCurrentWaypoint() "
                             "  table.insert(seen, x .. ',' .. z .. ',' .. tostring(c_EntityHasNextWaypoint()) .. ','"
                             "    .. tostring(c_EntityHasPrevWaypoint())) "
                             "end "
                             "note() c_EntityNextWaypoint() note() c_EntityNextWaypoint() note() "
                             "c_EntityNextWaypoint() note() c_EntityPrevWaypoint() note() "
                             "return table.concat(seen, ' ')";
    make("COW", 1.0f, 1.0f);
    EXPECT_EQ(run(walk), std::vector<std::string>{
                             "\"-1,-1,false,false -1,-1,false,false -1,-1,false,false -1,-1,false,false "
                             "-1,-1,false,false\""});

    CollidableEntity* walker = make("COW", 1.0f, 1.0f);
    // Added as 3, 1, 2 and walked by number as 1, 2, 3. At the third c_EntityHasNextWaypoint
    // answers false, yet c_EntityNextWaypoint goes on to the first, so a script that wants to stop
    // has to ask before it steps.
    walker->addWaypoint(3, 30.0f, 31.0f);
    walker->addWaypoint(1, 10.0f, 11.0f);
    walker->addWaypoint(2, 20.0f, 21.0f);
    // Back from the first waypoint goes to the one added last.
    EXPECT_EQ(run(walk), std::vector<std::string>{
                             "\"10,11,true,false 20,21,true,true 30,31,false,true 10,11,true,false "
                             "20,21,true,true\""});
}

TEST_F(ScriptApiTest, ScriptsWalkTheCollideesOfTheLastCollisionPass)
{
    CollidableEntity* self = make("COW", 1.0f, 1.0f);
    CollidableEntity* touching = make("STATIC", 1.5f, 1.0f);
    make("COW", 5.0f, 5.0f);
    // The lists of collidees are filled here, so the entities must stand in their places first.
    // The third cow is far off and must not be listed; being made last it would also be current,
    // which is why self is set afterwards.
    manager->detectCollisions();
    manager->setCurrentEntity(self);
    ASSERT_FALSE(self->getCollidees().empty());

    // Built from the list itself, as one partner may be listed more than once and the script then
    // sees it as often.
    std::string expected;
    for (const CollidableEntity* collidee : self->getCollidees()) {
        ASSERT_EQ(collidee, touching);
        expected += (expected.empty() ? "" : ";") + std::string("STATIC ") + std::to_string(touching->getID()) +
                    " 1.5 1";
    }
    // The last call runs with the cursor past the end, where it gives the same nil, -1, nil, nil
    // as with no current entity.
    const std::vector<std::string> walked = run("local seen = {} "
                                                "while not c_EntityNoMoreCollidees() do "
                                                "  local name, id, x, z = c_EntityGetCurrentCollidee() "
                                                "  table.insert(seen, name .. ' ' .. id .. ' ' .. x .. ' ' .. z) "
                                                "  c_EntityNextCollidee() "
                                                "end "
                                                "return table.concat(seen, ';'), c_EntityGetCurrentCollidee()");
    EXPECT_EQ(walked, (std::vector<std::string>{"\"" + expected + "\"", "nil", "-1", "nil", "nil"}));
    // From the end the cursor goes back to the first collidee.
    EXPECT_EQ(run("c_EntityNextCollidee() return c_EntityGetCurrentCollidee()"),
              (std::vector<std::string>{"\"STATIC\"", std::to_string(touching->getID()), "1.5", "1"}));

    // Only the current entity is pushed, until the circles just touch.
    run(withId("c_EntityCollideAndRespond($id)", touching->getID()));
    // The centres were 0.5 apart, at 1 and 1.5; self moves back to 0.5, which makes it 1.
    EXPECT_EQ(self->getFrame()->getOriginX(), 0.5f);
    EXPECT_EQ(touching->getFrame()->getOriginX(), 1.5f);
}

TEST_F(ScriptApiTest, AnEntityRemovedByItsUpdateFunctionStaysInPlaceUntilTheEndOfTheFrame)
{
    CollidableEntity* victim = make("COW", 2.0f, 3.0f);
    victim->setUpdateFunction("selfDestruct");
    CollidableEntity* watcher = make("COW", 5.0f, 5.0f);
    watcher->setUpdateFunction("watch");
    const int victimId = victim->getID();
    // selfDestruct goes on using its own entity after asking for its removal, and watch looks it
    // up by id in the same update. Both keep only the first of the two returned position values,
    // the x.
    run(withId("function KavrelErrorHandler(message) return message end "
               "function selfDestruct() "
               "  c_EntityRemoveAndDelete() "
               "  idAfterRemoval = c_EntityGetID() "
               "  xAfterRemoval = c_EntityGetPosition() "
               "end "
               "function watch() watchedX = c_EntityGetPosition($id) end",
               victimId));
    manager->update();
    EXPECT_EQ(run("return idAfterRemoval, xAfterRemoval, watchedX"),
              (std::vector<std::string>{std::to_string(victimId), "2", "2"}));
    // Nothing here flushes by hand: update() itself carries out the removal once the update
    // functions have run.
    EXPECT_EQ(manager->getEntity(victimId), nullptr);
    EXPECT_EQ(manager->getEntity(watcher->getID()), watcher);
}

}  // namespace

/*
 * Lets Lua scripts act on the game's entities and publishes the whole script API as Lua globals. A
 * function that works on an entity resolves it through entityAt or one of its kind-checked
 * wrappers, which log a failure themselves, so the function body only has to return its failure
 * results. Arguments are read by stack position, many of them counted from the top, so they must
 * be read before results are pushed. The entities and the notion of the current one live in
 * EntityManager; a function that moves an entity edits its frame and then calls refile.
 * registerLuaFunctions walks the table of scriptFunctions, which joins the functions here with
 * those of the other groups.
 */
#include "script/lua_glue.h"

#include "core/GLFrame.h"
#include "core/Log.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "entities/Alien.h"
#include "entities/CollidableEntity.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/RenderableEntity.h"
#include "graphics/ModelManager.h"
#include "script/ScriptArguments.h"
#include "script/lua_glue_groups.h"
#include "world/World.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

namespace glue {

// Resolves either the current entity or the id on the stack, and logs under the calling function's
// name when it finds neither. A null result has therefore already been reported; callers should
// not log again.
Entity* entityAt(lua_State* L, int idPosition, const char* function)
{
    EntityManager* manager = EntityManager::getInstance();
    // CURRENT_ENTITY is a marker, not a stack position, so it has to be handled before anything is
    // read from the stack.
    if (idPosition == CURRENT_ENTITY) {
        Entity* current = manager->getCurrentEntity();
        if (!current)
            LOG_ERROR(std::string(function) + ": no current entity\n");
        return current;
    }
    const std::optional<int> id = wholeArgument(L, idPosition);
    if (!id) {
        // No int exists in this case, so the message shows the raw number, such as NaN or one too
        // large for an int.
        LOG_ERROR(std::string(function) + ": no entity with id " + toString(numberArgument(L, idPosition)) + "\n");
        return nullptr;
    }
    Entity* entity = manager->getEntity(*id);
    if (!entity)
        LOG_ERROR(std::string(function) + ": no entity with id " + toString(*id, 10) + "\n");
    return entity;
}

// The caller only tests for an empty result; the refused number has been logged with the caller's
// name by then.
std::optional<int> wholeArgumentFor(lua_State* L, int position, const char* function)
{
    const std::optional<int> value = wholeArgument(L, position);
    if (!value)
        LOG_ERROR(std::string(function) + ": " + toString(numberArgument(L, position)) +
                  " is not a whole number within range\n");
    return value;
}

// Expects kind to be an adjective that completes the sentence, as in "entity 7 is not renderable".
void reportWrongKind(const Entity& entity, const char* kind, const char* function)
{
    LOG_ERROR(std::string(function) + ": entity " + toString(entity.getID(), 10) + " is not " + kind + "\n");
}

// Null means either no entity or one of another kind; both have been logged.
RenderableEntity* renderableAt(lua_State* L, int idPosition, const char* function)
{
    Entity* entity = entityAt(L, idPosition, function);
    if (!entity)
        return nullptr;
    // static_cast checks nothing at run time, so this test is what makes the downcast below valid.
    // It must stay in front of it.
    if (!entity->isRenderable()) {
        reportWrongKind(*entity, "renderable", function);
        return nullptr;
    }
    return static_cast<RenderableEntity*>(entity);
}

// The counterpart of renderableAt for entities with a collision circle, with the same null result
// after a logged failure.
CollidableEntity* collidableAt(lua_State* L, int idPosition, const char* function)
{
    Entity* entity = entityAt(L, idPosition, function);
    if (!entity)
        return nullptr;
    if (!entity->isCollidable()) {
        reportWrongKind(*entity, "collidable", function);
        return nullptr;
    }
    return static_cast<CollidableEntity*>(entity);
}

// Adds without wrapping: a sum outside int stops at the nearer limit. For example, 2147483647 + 1
// gives 2147483647, and -2147483648 + -1 stays -2147483648.
int saturatingAdd(int count, int increment)
{
    // One operand is widened before the addition. Adding two ints first would overflow, which is
    // undefined behaviour, before the clamp could act.
    const long long sum = static_cast<long long>(count) + increment;
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

// Call this after the frame has changed, not before, so that the quadtree is updated from the new
// position. Entities that are not collidable are passed over, so callers need not check the kind.
void refile(Entity* entity)
{
    if (entity->isCollidable())
        EntityManager::getInstance()->updateInQuadTree(static_cast<CollidableEntity*>(entity));
}

// The return value is the number of results, which a Lua C function must report; callers can
// return it directly. The first value pushed is the first result the script receives, so x comes
// before z.
int pushPair(lua_State* L, lua_Number x, lua_Number z)
{
    lua_pushnumber(L, x);
    lua_pushnumber(L, z);
    return 2;
}

// Gives a failed call as many results as a successful one. The count is handed back so that it can
// be returned directly or added to results already pushed.
int pushNils(lua_State* L, int count)
{
    for (int i = 0; i < count; ++i)
        lua_pushnil(L);
    return count;
}

// Pushes a real Lua boolean rather than a number, because 0 counts as true in Lua.
int pushBoolean(lua_State* L, bool value)
{
    lua_pushboolean(L, value ? 1 : 0);
    return 1;
}

int pushNumber(lua_State* L, lua_Number value)
{
    lua_pushnumber(L, value);
    return 1;
}

int c_EntityDistanceToAlien(lua_State* L)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityDistanceToAlien");
    // The alien is looked up only once the entity is known, so a call without a current entity
    // logs that one failure and not a second one about the alien.
    Alien* alien = entity ? alienFor("c_EntityDistanceToAlien") : nullptr;
    if (!alien)
        return pushNils(L, 1);
    const float* perceived = alien->getPerceivedFrame(true)->getOrigin();
    return pushNumber(L, std::sqrt(vecDistanceSquared(entity->getFrame()->getOrigin(), perceived)));
}

}  // namespace glue

namespace {

using namespace glue;

// Models are loaded at the size their files give.
constexpr float MODEL_SCALE = 1.0f;

// The four colour components at -4 to -1.
void readColour(lua_State* L, float rgba[4])
{
    // The index i - 4 runs from -4 to -1, so red is read first and alpha last. Nothing may be
    // pushed before this loop, as each push would shift these positions.
    for (int i = 0; i < 4; ++i)
        rgba[i] = floatArgument(L, i - 4);
}

int c_TileSetAmplification(lua_State* L)
{
    const std::optional<int> tileType = wholeArgument(L, -2);
    if (!tileType) {
        LOG_ERROR("c_TileSetAmplification: tile type " + toString(numberArgument(L, -2)) +
                  " is not a whole number within range\n");
        return 0;
    }
    // The type has been cut to a whole number by now, so 2.7 sets type 2.
    World::getInstance()->setAmplification(*tileType, floatArgument(L, -1));
    return 0;
}

int c_EntitySetAnimation(lua_State* L)
{
    // The table is the function's one own argument. A call with only the table uses the current
    // entity, and a second argument is taken as the id.
    RenderableEntity* entity = renderableAt(L, trailingEntityIdPosition(L, 1), "c_EntitySetAnimation");
    if (!entity)
        return 0;
    // lua_next requires a table at the index it is given, so anything else has to be turned away
    // before the traversal starts.
    if (!isPassed(L, 1) || !lua_istable(L, 1)) {
        LOG_ERROR("c_EntitySetAnimation: argument 1 is not a table {first, last, seconds}\n");
        return 0;
    }
    // lua_next leaves each key on the stack for the next step and pops it
    // when the table has no more pairs; the values it lacks stay 0.
    const int top = lua_gettop(L);
    // For {10, 20, 0.5} this becomes 10, 20 and 0.5. For {5} it becomes 5, 0 and 0.
    lua_Number values[3] = {0.0, 0.0, 0.0};
    // A nil key tells lua_next to start with the table's first pair.
    lua_pushnil(L);
    for (lua_Number& value : values) {
        if (lua_next(L, 1) == 0)
            break;
        value = lua_tonumber(L, -1);
        // Pops the value alone. The key has to stay on top because lua_next takes it to find the
        // following pair.
        lua_pop(L, 1);
    }
    // After three full rounds the last key is still on the stack, since no further lua_next call
    // consumed it. Restoring the height drops it; when the loop ended early there is nothing to
    // drop.
    lua_settop(L, top);
    const std::optional<int> first = toWholeNumber(values[0]);
    const std::optional<int> last = toWholeNumber(values[1]);
    // Both frames are checked before the animation is touched, so one bad frame leaves the old
    // animation whole.
    if (!first || !last) {
        LOG_ERROR("c_EntitySetAnimation: frames " + toString(values[0]) + " to " + toString(values[1]) +
                  " are not whole numbers within range\n");
        return 0;
    }
    entity->getAnimation()->setFrames(*first, *last, float(values[2]));
    return 0;
}

int c_EntitySetSpeed(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntitySetSpeed"))
        entity->setSpeed(floatArgument(L, -1));
    return 0;
}

int c_EntityGetSpeed(lua_State* L)
{
    const Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityGetSpeed");
    if (!entity)
        return pushNils(L, 1);
    lua_pushnumber(L, entity->getSpeed());
    return 1;
}

int c_EntitySetCollisionCircle(lua_State* L)
{
    // The radius is read from the front, at 1, because an optional id would take the place at -1.
    // With the arguments 5, 12 the radius is 5 and the id 12.
    if (CollidableEntity* entity = collidableAt(L, trailingEntityIdPosition(L, 1), "c_EntitySetCollisionCircle"))
        entity->setCollisionCircle(floatArgument(L, 1));
    return 0;
}

int c_EntityCreate(lua_State* L)
{
    // The name is checked before the manager is asked, as a missing name must create nothing.
    const char* typeName = textArgument(L, -1);
    if (!typeName) {
        LOG_ERROR("c_EntityCreate: no entity type name given\n");
        lua_pushnumber(L, NO_ID);
        return 1;
    }
    const Entity* entity = EntityManager::getInstance()->createNewEntity(typeName);
    // Failure gives the number NO_ID rather than nil: a nil passed on as an id would read as 0,
    // which can be a real entity's id.
    lua_pushnumber(L, entity ? lua_Number(entity->getID()) : NO_ID);
    return 1;
}

int c_EntitySetModel(lua_State* L)
{
    // The entity is resolved before the file name is used, so a call with a bad id loads no model.
    RenderableEntity* entity = renderableAt(L, trailingEntityIdPosition(L, 1), "c_EntitySetModel");
    if (!entity)
        return 0;
    const char* file = textArgument(L, 1);
    if (!file) {
        LOG_ERROR("c_EntitySetModel: no model file given\n");
        return 0;
    }
    ModelManager* models = ModelManager::getInstance();
    // Works in two steps: loadModel gives the handle by which getModel then finds the model for
    // the entity.
    entity->setModel(models->getModel(models->loadModel(file, MODEL_SCALE)));
    return 0;
}

int c_EntitySetUpdateFunction(lua_State* L)
{
    Entity* entity = entityAt(L, leadingEntityIdPosition(L), "c_EntitySetUpdateFunction");
    if (!entity)
        return 0;
    // The optional id stands in front here, so the name is the last argument in both forms of the
    // call and -1 fits either.
    const char* name = textArgument(L, -1);
    if (!name) {
        LOG_ERROR("c_EntitySetUpdateFunction: no function name given\n");
        return 0;
    }
    entity->setUpdateFunction(name);
    return 0;
}

int c_EntityGetID(lua_State* L)
{
    const Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityGetID");
    lua_pushnumber(L, entity ? lua_Number(entity->getID()) : NO_ID);
    return 1;
}

// Gives four results on every path, so a script can unpack type name, id, x and z without first
// checking for success.
int c_EntityGetCurrentCollidee(lua_State* L)
{
    const CollidableEntity* entity = collidableAt(L, CURRENT_ENTITY, "c_EntityGetCurrentCollidee");
    // A missing entity and a cursor past the last collidee both end up as null here and share the
    // failure results below.
    CollidableEntity* collidee = entity ? entity->getCurrentCollidee() : nullptr;
    if (!collidee) {
        lua_pushnil(L);
        lua_pushnumber(L, NO_ID);
        // The nil and NO_ID just pushed are the first 2; pushNils adds x and z and returns 2,
        // making 4.
        return 2 + pushNils(L, 2);
    }
    // Lua makes its own copy of the string, so the pointer from c_str need not outlive this call.
    lua_pushstring(L, collidee->getType()->getName().c_str());
    lua_pushnumber(L, collidee->getID());
    const float* origin = collidee->getFrame()->getOrigin();
    return 2 + pushPair(L, origin[0], origin[2]);
}

int c_EntityNextCollidee(lua_State* L)
{
    if (CollidableEntity* entity = collidableAt(L, CURRENT_ENTITY, "c_EntityNextCollidee"))
        entity->nextCollidee();
    return 0;
}

int c_EntityNoMoreCollidees(lua_State* L)
{
    const CollidableEntity* entity = collidableAt(L, CURRENT_ENTITY, "c_EntityNoMoreCollidees");
    // Without a usable entity the answer is true, so that a script looping until there are no more
    // collidees stops. False would keep such a loop running for ever.
    return pushBoolean(L, !entity || entity->noMoreCollidees());
}

int c_EntitySetPosition(lua_State* L)
{
    // The function has two arguments of its own, so only a third one is taken as an id. The
    // coordinates are read at 1 and 2, where an id behind them cannot shift them.
    Entity* entity = entityAt(L, trailingEntityIdPosition(L, 2), "c_EntitySetPosition");
    if (!entity)
        return 0;
    // The pointer leads into the entity's frame, so the assignments below move the entity
    // directly. Element 1, the height, is left alone.
    float* origin = entity->getFrame()->getOrigin();
    origin[0] = floatArgument(L, 1);
    origin[2] = floatArgument(L, 2);
    refile(entity);
    return 0;
}

int c_EntityTranslateWorld(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityTranslateWorld")) {
        // The middle component is the height, fixed at 0 because scripts give only x and z
        // offsets. The frame must change before refile runs.
        entity->getFrame()->translateWorld(floatArgument(L, -2), 0.0f, floatArgument(L, -1));
        refile(entity);
    }
    return 0;
}

int c_EntityTranslateLocal(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityTranslateLocal")) {
        // The same two offsets as in c_EntityTranslateWorld, but taken along the entity's own
        // axes, so the result depends on how it is turned.
        entity->getFrame()->translateLocal(floatArgument(L, -2), 0.0f, floatArgument(L, -1));
        refile(entity);
    }
    return 0;
}

int c_EntityRotateLocal(lua_State* L)
{
    // The origin does not move, so the quadtree filing stays right.
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityRotateLocal")) {
        // Scripts give degrees while the frame takes radians: 90 becomes about 1.571. The angle is
        // the first of four arguments, hence -4, with the axis at -3 to -1.
        const float radians = float(floatArgument(L, -4) * DEGREES_TO_RADIANS);
        entity->getFrame()->rotateLocal(radians, floatArgument(L, -3), floatArgument(L, -2), floatArgument(L, -1));
    }
    return 0;
}

int c_EntityMoveForward(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityMoveForward")) {
        entity->getFrame()->moveForward(floatArgument(L, -1));
        refile(entity);
    }
    return 0;
}

int c_EntityMoveRight(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityMoveRight")) {
        entity->getFrame()->moveRight(floatArgument(L, -1));
        refile(entity);
    }
    return 0;
}

// Made to be called repeatedly: each call turns the entity and, unless it has arrived, takes one
// step. With a collision radius of 2, an entity at x 0, z 0 and the point 3, 4, the distance is 5,
// so it steps and returns false. Once a call finds the distance at 1.5 it returns true without a
// step.
int c_EntityMoveTowardsPoint(lua_State* L)
{
    CollidableEntity* entity = collidableAt(L, CURRENT_ENTITY, "c_EntityMoveTowardsPoint");
    // False means not arrived, so a script cannot tell a missing entity from one still under way
    // except by the log.
    if (!entity)
        return pushBoolean(L, false);
    const float x = floatArgument(L, -2);
    const float z = floatArgument(L, -1);
    // The distance in the level plane, taken before the turn.
    const float* origin = entity->getFrame()->getOrigin();
    const float dz = origin[2] - z;
    const float dx = origin[0] - x;
    const float distance = std::sqrt(dz * dz + dx * dx);
    entity->facePoint(x, z);
    // The comparison is strict: at a distance equal to the radius the entity still takes a step.
    if (distance < entity->getCollisionRadius())
        return pushBoolean(L, true);
    entity->move();
    // Only the path that moved gets here, and the new place has to be filed before the script
    // continues.
    refile(entity);
    return pushBoolean(L, false);
}

int c_EntityFacePoint(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityFacePoint")) {
        entity->facePoint(floatArgument(L, -2), floatArgument(L, -1));
        // Turning goes through the entity's own facePoint, not just its frame, and the quadtree is
        // brought up to date afterwards.
        refile(entity);
    }
    return 0;
}

int c_EntityGetCurrentWaypoint(lua_State* L)
{
    const Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityGetCurrentWaypoint");
    // Uses -1, -1 in place of nils, so a script always receives two numbers it can calculate with.
    const Waypoint waypoint = entity ? entity->getCurrentWaypoint() : Waypoint{-1.0f, -1.0f};
    return pushPair(L, waypoint.x, waypoint.z);
}

int c_EntityNextWaypoint(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityNextWaypoint"))
        entity->nextWaypoint();
    return 0;
}

int c_EntityPrevWaypoint(lua_State* L)
{
    if (Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityPrevWaypoint"))
        entity->prevWaypoint();
    return 0;
}

int c_EntityHasNextWaypoint(lua_State* L)
{
    const Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityHasNextWaypoint");
    // The null test comes first and short-circuits, so a missing entity gives false and is never
    // dereferenced. A script that advances while this is true therefore stops.
    return pushBoolean(L, entity && entity->hasNextWaypoint());
}

int c_EntityHasPrevWaypoint(lua_State* L)
{
    const Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityHasPrevWaypoint");
    return pushBoolean(L, entity && entity->hasPrevWaypoint());
}

int c_EntityCollideAndRespond(lua_State* L)
{
    // The entity to be moved is resolved first; without it the id argument is not looked at and
    // only one failure is logged.
    CollidableEntity* entity = collidableAt(L, CURRENT_ENTITY, "c_EntityCollideAndRespond");
    if (!entity)
        return 0;
    // An entity overlaps itself everywhere; pushing it away from its own
    // origin would only lift it.
    const CollidableEntity* other = collidableAt(L, -1, "c_EntityCollideAndRespond");
    // A null other has already been logged by collidableAt, while the entity's own id is passed
    // over in silence.
    if (other && other != entity)
        entity->collideAndRespond(other);
    return 0;
}

int c_EntityRemoveAndDelete(lua_State* L)
{
    // With no arguments of its own, the function takes any argument passed as the id. Deletion is
    // put off because the script may be running as this entity's update function, and later calls
    // in it still resolve the current entity.
    if (Entity* entity = entityAt(L, trailingEntityIdPosition(L, 0), "c_EntityRemoveAndDelete"))
        EntityManager::getInstance()->removeAndDeleteLater(entity);
    return 0;
}

int c_EntityDistanceToPoint(lua_State* L)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityDistanceToPoint");
    if (!entity)
        return pushNils(L, 1);
    // The point lies at height 0, so the entity's height adds to the result. From an entity at 3,
    // 12, 4 to the point 0, 0 the distance is the root of 9 + 144 + 16, which is 13, not the 5
    // measured in the level plane.
    const float point[3] = {floatArgument(L, -2), 0.0f, floatArgument(L, -1)};
    lua_pushnumber(L, std::sqrt(vecDistanceSquared(entity->getFrame()->getOrigin(), point)));
    return 1;
}

int c_EntityGetPosition(lua_State* L)
{
    Entity* entity = entityAt(L, trailingEntityIdPosition(L, 0), "c_EntityGetPosition");
    // Two nils match the two coordinates of a successful call, so the number of results does not
    // depend on the outcome.
    if (!entity)
        return pushNils(L, 2);
    const float* origin = entity->getFrame()->getOrigin();
    return pushPair(L, origin[0], origin[2]);
}

int c_EntitySetRenderingColor(lua_State* L)
{
    if (RenderableEntity* entity = renderableAt(L, CURRENT_ENTITY, "c_EntitySetRenderingColor")) {
        float rgba[4];
        // The components are read only after the entity is known to be renderable; they go through
        // a local array because the setter takes all four together.
        readColour(L, rgba);
        entity->setRenderingColor(rgba);
    }
    return 0;
}

int c_EntitySetEmissionColor(lua_State* L)
{
    if (RenderableEntity* entity = renderableAt(L, CURRENT_ENTITY, "c_EntitySetEmissionColor")) {
        float rgba[4];
        readColour(L, rgba);
        entity->setEmissionColor(rgba);
    }
    return 0;
}

}  // namespace

// The table is built on the first call and the same vector is returned afterwards, so the
// reference stays valid for later callers. Each name becomes a Lua global, so renaming a row
// breaks scripts that use the old name, and a repeated name would let the later row replace the
// earlier one.
const std::vector<ScriptFunction>& scriptFunctions()
{
    // The API's fixed order.
    static const std::vector<ScriptFunction> table = {
        {"wf", wf},
        {"makeParticle", makeParticle},
        {"particle", particle},
        {"doscript", doscript},
        {"cout", cout},
        {"c_print", c_print},
        {"c_TileSetAmplification", c_TileSetAmplification},
        {"c_EntityGetTileAmplification", c_EntityGetTileAmplification},
        {"c_GetTileDimensions", c_GetTileDimensions},
        {"c_ConvertWorldToTileCoordinates", c_ConvertWorldToTileCoordinates},
        {"c_TimerCreate", c_TimerCreate},
        {"c_TimerGetElapsedSeconds", c_TimerGetElapsedSeconds},
        {"c_TimerReset", c_TimerReset},
        {"c_SetTimeStat", c_SetTimeStat},
        {"c_IncrementAbductedStat", c_IncrementAbductedStat},
        {"c_IncrementTimesSpottedStat", c_IncrementTimesSpottedStat},
        {"c_IncrementTimesHeardStat", c_IncrementTimesHeardStat},
        {"c_IncrementCattleAbducted", c_IncrementCattleAbducted},
        {"c_GetScriptBasePath", c_GetScriptBasePath},
        {"c_EntitySetAnimation", c_EntitySetAnimation},
        {"c_EntitySetSpeed", c_EntitySetSpeed},
        {"c_EntityGetSpeed", c_EntityGetSpeed},
        {"c_EntitySetCollisionCircle", c_EntitySetCollisionCircle},
        {"c_EntityCreate", c_EntityCreate},
        {"c_EntitySetModel", c_EntitySetModel},
        {"c_EntitySetUpdateFunction", c_EntitySetUpdateFunction},
        {"c_EntityGetID", c_EntityGetID},
        {"c_EntityGetCurrentCollidee", c_EntityGetCurrentCollidee},
        {"c_EntityNextCollidee", c_EntityNextCollidee},
        {"c_EntityNoMoreCollidees", c_EntityNoMoreCollidees},
        {"c_EntitySetPosition", c_EntitySetPosition},
        {"c_EntityTranslateWorld", c_EntityTranslateWorld},
        {"c_EntityTranslateLocal", c_EntityTranslateLocal},
        {"c_EntityRotateLocal", c_EntityRotateLocal},
        {"c_EntityMoveForward", c_EntityMoveForward},
        {"c_EntityMoveRight", c_EntityMoveRight},
        {"c_EntityMoveTowardsPoint", c_EntityMoveTowardsPoint},
        {"c_EntityFacePoint", c_EntityFacePoint},
        {"c_EntityGetCurrentWaypoint", c_EntityGetCurrentWaypoint},
        {"c_EntityNextWaypoint", c_EntityNextWaypoint},
        {"c_EntityPrevWaypoint", c_EntityPrevWaypoint},
        {"c_EntityHasNextWaypoint", c_EntityHasNextWaypoint},
        {"c_EntityHasPrevWaypoint", c_EntityHasPrevWaypoint},
        {"c_EntityCollideAndRespond", c_EntityCollideAndRespond},
        {"c_EntityRemoveAndDelete", c_EntityRemoveAndDelete},
        {"c_RaiseAssertion", c_RaiseAssertion},
        {"c_EntityDistanceToAlien", c_EntityDistanceToAlien},
        {"c_EntityDistanceToPoint", c_EntityDistanceToPoint},
        {"c_EntityGetPosition", c_EntityGetPosition},
        {"c_EntityGetTileCoordinates", c_EntityGetTileCoordinates},
        {"c_EntitySetRenderingColor", c_EntitySetRenderingColor},
        {"c_EntitySetEmissionColor", c_EntitySetEmissionColor},
        {"c_EntityIsShadowed", c_EntityIsShadowed},
        {"c_AlienSetBaseSpeed", c_AlienSetBaseSpeed},
        {"c_AlienGetBaseSpeed", c_AlienGetBaseSpeed},
        {"c_AlienSetTheAlien", c_AlienSetTheAlien},
        {"c_AlienIsProbing", c_AlienIsProbing},
        {"c_AlienSetNoise", c_AlienSetNoise},
        {"c_AlienConfigureProbe", c_AlienConfigureProbe},
        {"c_AlienRegisterHit", c_AlienRegisterHit},
        {"c_AlienRegisterAbductedRedneck", c_AlienRegisterAbductedRedneck},
        {"c_AlienSetProbePower", c_AlienSetProbePower},
        {"c_AlienSetShouldUpdate", c_AlienSetShouldUpdate},
        {"c_AlienSetWalkSeconds", c_AlienSetWalkSeconds},
        {"c_AlienSetRunSeconds", c_AlienSetRunSeconds},
        {"c_AlienSetThresholdAnimationPercentages", c_AlienSetThresholdAnimationPercentages},
        {"c_AlienSetCloneTime", c_AlienSetCloneTime},
        {"c_AlienSetWallTime", c_AlienSetWallTime},
        {"c_AlienSetWallSize", c_AlienSetWallSize},
        {"c_CalculateCoordInFrontOfAlien", c_CalculateCoordInFrontOfAlien},
        {"c_getNumberOfVisas", c_getNumberOfVisas},
        {"c_checkIfQuotaMet", c_checkIfQuotaMet},
        {"c_PlaySound", c_PlaySound},
        {"c_LoadSound", c_LoadSound},
        {"c_LoadMusic", c_LoadMusic},
        {"c_PlayMusic", c_PlayMusic},
        {"c_PlaySoundRelative", c_PlaySoundRelative},
        {"c_StopSound", c_StopSound},
        {"c_RedneckCheckHearing", c_RedneckCheckHearing},
        {"c_RedneckCheckSight", c_RedneckCheckSight},
        {"c_RedneckMakePath", c_RedneckMakePath},
        {"c_RedneckGetCurrentPathPoint", c_RedneckGetCurrentPathPoint},
        {"c_RedneckNextPathPoint", c_RedneckNextPathPoint},
        {"c_RedneckHasNextPathPoint", c_RedneckHasNextPathPoint},
        {"c_RedneckGetAlienPos", c_RedneckGetAlienPos},
        {"c_RedneckClearPathPoints", c_RedneckClearPathPoints},
        {"c_RedneckConfigureWeapon", c_RedneckConfigureWeapon},
        {"c_RedneckInitiateWeapon", c_RedneckInitiateWeapon},
        {"c_RedneckCheckWeaponIdle", c_RedneckCheckWeaponIdle},
        {"c_BeamUpIsComplete", c_BeamUpIsComplete},
        {"c_BloodsplatIsComplete", c_BloodsplatIsComplete},
        {"v", v},
        {"i", i},
        {"c_SetBerzerk", c_SetBerzerk},
        {"setgamma", setgamma},
    };
    return table;
}

// Needs an open Lua state and leaves its stack at the height it found. A global that already bears
// one of the names is overwritten.
void registerLuaFunctions(lua_State* L)
{
    // Stored raw: no metatable on the globals can turn a registration into
    // an error outside any protected call.
    for (const ScriptFunction& row : scriptFunctions()) {
        // The key goes on before the value, the order lua_rawset expects. It pops both, so the
        // stack does not grow from row to row.
        lua_pushstring(L, row.name);
        // The 0 means that no upvalues are bound: the functions carry no state of their own in Lua
        // and reach the game through its C++ objects.
        lua_pushcclosure(L, row.function, 0);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
}

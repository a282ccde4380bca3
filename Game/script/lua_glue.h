#ifndef KAVREL_SCRIPT_LUA_GLUE_H
#define KAVREL_SCRIPT_LUA_GLUE_H

/*
  The script API: the C functions through which the game's Lua scripts
  (entity init scripts and update functions, the tile amplification script,
  console lines, the level-end hook) reach the game. registerLuaFunctions
  makes each of them a global of the Lua state, once, before any script
  runs; the registration table gives their fixed order.

  What every function promises:
  - It acts on the current entity (EntityManager::getCurrentEntity) unless
    it takes an entity id and the call passes one. While an update function
    runs, its entity is current; c_EntityCreate makes the new entity current.
  - Arguments are read by position, as script/ScriptArguments.h tells: the
    last argument is at -1, so a call with more arguments than a function
    reads hands it the last ones; an argument the caller did not pass reads
    as nil (0, no text), never as a value of the caller's own. Numbers read
    as lua_tonumber does (the text "12" is 12, a table 0); ids are cut toward
    zero (3.9 names entity 3, -0.5 entity 0). A number that is to become a
    whole one (an id, a tile type, a frame) and is NaN, infinite or beyond
    the range of int is refused with a log line: an id so given names no
    entity, and the other functions change nothing.
  - The optional id follows the function's own arguments at -1 and is used
    when the call passes more arguments than the function's own count.
    c_EntitySetUpdateFunction takes its id first instead, and only when it
    gets exactly two arguments.
  - No Lua error escapes. A missing entity (no current entity, an id that
    names no live entity) or one of the wrong kind is logged with the
    function's name; the call then changes nothing and returns the failure
    results below. Other arguments that cannot be used (no text where text
    is needed, no table) are logged and change nothing.
  - Coordinates come as the pair x, z; heights are never returned.

  The tile function:

    c_TileSetAmplification(type, amplification)  the sound amplification of
                                  a tile type (cut toward zero) in the world's
                                  table; the world ignores types outside its
                                  table. "TileTypeAmp.lua" calls it at every
                                  level creation; tiles take their type's
                                  value when the level file fills them.

  The entity functions; [id] is the optional trailing id. Results on
  failure are in brackets; a function with no results returns none then too.

    c_EntityCreate(type)          -> id [-1]  a registered type name; the new
                                  entity is current. A name that no type bears
                                  ends the process in the entity manager. No
                                  name at all creates nothing.
    c_EntitySetUpdateFunction([id,] name)     the global called every frame
    c_EntityGetID()               -> id [-1]  the current entity's id. -1
                                  names no entity, where nil would read as 0.
    c_EntitySetModel(file [, id])             loads the model file (scale 1)
                                  and shows it; a file that cannot be read
                                  leaves the entity with no model
    c_EntitySetAnimation({first, last, seconds} [, id])
                                  the first three values of the table in
                                  traversal order; values the table lacks read
                                  as 0, which gives a single still frame
    c_EntitySetRenderingColor(r, g, b, a), c_EntitySetEmissionColor(r, g, b, a)
    c_EntitySetSpeed(speed), c_EntityGetSpeed() -> speed [nil]
    c_EntitySetCollisionCircle(radius [, id]) re-files the entity
    c_EntitySetPosition(x, z [, id])          height stays
    c_EntityGetPosition([id])     -> x, z [nil, nil]
    c_EntityTranslateWorld(dx, dz), c_EntityTranslateLocal(dx, dz),
    c_EntityMoveForward(d), c_EntityMoveRight(d) (along up x forward),
    c_EntityFacePoint(x, z)       turns in fixed time steps
                                  all five re-file the entity in the quadtree
    c_EntityRotateLocal(degrees, ax, ay, az)  about an axis in the entity's
                                  own coordinates; the origin stays
    c_EntityMoveTowardsPoint(x, z) -> arrived [false]
                                  turns toward the point; true without moving
                                  when the point is nearer (in the level plane)
                                  than the collision radius, else one timed
                                  step and false. Call it every frame.
    c_EntityDistanceToPoint(x, z) -> distance [nil]  to (x, 0, z), in three
                                  dimensions, so the entity's height counts
    c_EntityGetCurrentWaypoint()  -> x, z [-1, -1]  (-1, -1) also without
                                  waypoints
    c_EntityNextWaypoint(), c_EntityPrevWaypoint()  wrapping
    c_EntityHasNextWaypoint(), c_EntityHasPrevWaypoint() -> boolean [false]
    c_EntityNoMoreCollidees()     -> boolean [true]
    c_EntityGetCurrentCollidee()  -> type name, id, x, z [nil, -1, nil, nil]
                                  the entity under the collidee cursor; the
                                  failure results also at the end of the list
    c_EntityNextCollidee()        from the end, back to the first
                                  The collision pass at the end of every frame
                                  refills the list; walk it with NoMore, then
                                  GetCurrent, then Next.
    c_EntityCollideAndRespond(id) pushes the current entity (only) out of the
                                  other; an entity does not collide with itself
    c_EntityRemoveAndDelete([id]) queued: the entity stays in place, and
                                  current, until the end of the frame's update
*/

#include <lua.hpp>

#include <vector>

// One row of the registration table.
struct ScriptFunction {
    const char* name;
    lua_CFunction function;
};

// The registration table, in registration order; no name occurs twice.
const std::vector<ScriptFunction>& scriptFunctions();

// Makes every function of the table a global of L, in the table's order.
// Game::initLua calls it once, right after opening the libraries.
void registerLuaFunctions(lua_State* L);

#endif

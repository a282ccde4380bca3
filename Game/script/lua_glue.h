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

    c_EntityDistanceToAlien()     -> distance [nil]  in three dimensions, to
                                  the decoy while it runs (where the enemies
                                  perceive the alien)

  The source files: lua_glue.cpp holds the registration table and the entity
  functions; lua_glue_alien.cpp, lua_glue_redneck.cpp, lua_glue_world.cpp and
  lua_glue_console.cpp the groups below. Functions that need the alien act
  on theAlien; without it they log "<function>: no alien" and return their
  failure results. A function that needs an entity of one kind (an alien, a
  redneck, a particle entity with an effect of the kind asked about) checks
  its type and logs any other.

  The alien functions act on theAlien, but the base-speed pair, which acts on
  the current entity when it is the alien:

    c_AlienSetTheAlien(id)        theAlien = that entity when it is an ALIEN;
                                  any other logs "l_AlienSetTheAlien: entity is
                                  not an alien!" and theAlien stays
    c_AlienSetBaseSpeed(speed), c_AlienGetBaseSpeed() -> speed [0]  on any
                                  other entity they do nothing and return 0,
                                  with no log line
    c_AlienSetShouldUpdate(flag)  by Lua truth: 0 is true, nil and false not
    c_AlienSetNoise(noise)        also picks the gait and footstep sound
    c_AlienSetWalkSeconds(s), c_AlienSetRunSeconds(s)
    c_AlienSetThresholdAnimationPercentages(walk1, walk2, run1, run2)
    c_AlienIsProbing()            -> boolean [false]
    c_AlienConfigureProbe(speed, range, radius)  a returning probe
    c_AlienSetCloneTime(seconds)  the decoy's duration
    c_AlienSetWallTime(seconds), c_AlienSetWallSize(distance)  cut toward
                                  zero; shared by all force walls, no alien
                                  needed
    c_CalculateCoordInFrontOfAlien(d) -> x, z [nil, nil]  along the alien's
                                  own forward axis
  and the HUD's counters, which need no alien:
    c_AlienRegisterHit()          one visa less (none while invincible)
    c_getNumberOfVisas()          -> visas
    c_AlienRegisterAbductedRedneck()  one more on the HUD and in the
                                  statistics
    c_checkIfQuotaMet()           -> abducted >= quota
    c_AlienSetProbePower(p)       clamped to 0..100; not a number gives 100
    c_SetBerzerk(level)           cut toward zero. From 0 to above 0 the
                                  berserk track starts (volume 50, looping),
                                  from above 0 to exactly 0 the relaxed one;
                                  any other change only stores the level.
                                  resetBerserkLevel (below) clears it for the
                                  next level.

  The redneck functions act on the current entity, the listener or watcher.
  Their target is the entity of the optional id, else the alien where the
  enemies perceive it (its decoy while the decoy runs), never an invisible
  alien. Walls between the two tiles stop both senses.

    c_RedneckCheckHearing(range [, id]) -> boolean [false]  distance below
                                  range x loudness (1 for an id or a running
                                  decoy, else the alien's noise) + the
                                  target's collision radius
    c_RedneckCheckSight(range, fov [, id]) -> boolean [false]  inside the
                                  wedge of fov degrees about the forward axis
                                  (edges included), up to range included;
                                  nothing in shadow is ever seen
    c_RedneckGetAlienPos()        -> x, z; (0, 0) without an alien
    c_RedneckMakePath(tileX, tileZ) -> boolean [false]  true once the shared
                                  path finder's search has ended (then the
                                  entity's path is started), until cleared;
                                  false while asking or while another search
                                  runs
    c_RedneckGetCurrentPathPoint() -> x, z [nil, nil]  the centre of the
                                  path's current tile in world units; the
                                  entity's own x, z without one
    c_RedneckNextPathPoint(), c_RedneckHasNextPathPoint() -> boolean [false]
    c_RedneckClearPathPoints()    empties the path and ends every search
  and, for a redneck only:
    c_RedneckConfigureWeapon(speed, range, radius, returning)  returning by
                                  Lua truth
    c_RedneckInitiateWeapon()     -> fired [false]  only with a clear line to
                                  the alien's own place
    c_RedneckCheckWeaponIdle()    -> boolean [false]

  Timers, tiles, sound, effects and statistics; whole numbers are cut toward
  zero:

    c_TimerCreate(name, id)       a new timer starts; an existing one runs on
    c_TimerGetElapsedSeconds(name, id) -> seconds [0]  a timer never created
                                  logs "Tried to get NULL timer: entityID=<id>
                                  timerName=<name>"
    c_TimerReset(name, id)        restarts it; a timer never created is logged
    c_TileSetAmplification(type, amplification)  the sound amplification of a
                                  tile type in the world's table; types
                                  outside it are ignored. "TileTypeAmp.lua"
                                  calls it at every level creation.
    c_EntityGetTileAmplification() -> amplification [0]  0 off the grid
    c_GetTileDimensions()         -> tile size (0 without a level)
    c_ConvertWorldToTileCoordinates(x, z) -> tileX, tileZ  (0, 0) without a
                                  level, and for a position no int holds
    c_EntityGetTileCoordinates()  -> tileX, tileZ [nil, nil]  the same
    c_EntityIsShadowed()          -> boolean [false]
    c_LoadSound(file), c_LoadMusic(file) -> id  no result for no text
    c_PlaySound(id, volume, loop, extra) -> playing id [0]  at the origin
    c_PlaySoundRelative(id, volume, loop, extra) -> playing id [0]  at the
                                  current entity; with none, nothing plays.
                                  extra is taken and ignored.
    c_StopSound(playing id)
    c_PlayMusic(id, volume, loop)  loops for any number but 0 (0.5 loops)
    c_BeamUpIsComplete(id), c_BloodsplatIsComplete(id) -> boolean [false]
                                  of a particle entity's beam-up or splat
    c_SetTimeStat(seconds), c_IncrementAbductedStat(n),
    c_IncrementTimesSpottedStat(n), c_IncrementTimesHeardStat(n),
    c_IncrementCattleAbducted(n)  the game's statistics; negative n too. A
                                  sum beyond the range of int stays at its end.

  The developer's functions; text goes out as it stands, percent signs too:

    doscript(file)                runs "..\Lua Scripts\" + file; its errors
                                  go to standard error
    c_GetScriptBasePath()         -> "..\Lua Scripts\"
    cout(text)                    to standard output, no line break added
    c_print(text)                 one console line; "nil" for no text
    wf(on)                        wireframe for any whole number but 0
    setgamma(g)                   adds g to every component of the scene's
                                  ambient light, and applies it
    v(), i()                      toggle the alien's invisibility and the
                                  HUD's invincibility, and say so on the
                                  console
    makeParticle(kind [, target]) -> new id  an effect entity by the first
                                  letter of kind: a aura, b beam-up, s blood
                                  splat (these three around the target), n a
                                  plain particle system, w weather. The caller
                                  stays current. No argument gives 0. Kind no
                                  text, or a target that names no entity:
                                  nothing is made, no result. A, b or s
                                  without a target, or another letter: the
                                  entity is made without an effect, no result
                                  ("FRAME NO WORKEE!!!!" on the console but
                                  for b).
    particle(id, code, values...) tunes a particle system's parameters: the
                                  code names the fields, up to four values
                                  (whole numbers) fill them in order, and the
                                  fields not given stay as they were. A bad
                                  call (fewer than three arguments, a value
                                  that is no number, no text code, an entity
                                  whose effect is not itself a particle
                                  system) prints the help text instead.
    c_RaiseAssertion(...)         nothing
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

// Forgets the berserk level that c_SetBerzerk keeps, without touching the
// music: the level load calls it before it starts the relaxed track, so that
// the new level's first c_SetBerzerk above 0 switches to the berserk one.
void resetBerserkLevel();

#endif

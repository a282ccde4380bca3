#ifndef KAVREL_SCRIPT_LUA_GLUE_GROUPS_H
#define KAVREL_SCRIPT_LUA_GLUE_GROUPS_H

/*
  The inside of the script API, shared by its source files: lua_glue.cpp
  holds the one registration table, the entity functions and the lookups
  below; the other groups live in a file each (lua_glue_alien.cpp,
  lua_glue_redneck.cpp, lua_glue_world.cpp for timers, tiles, sound, effects
  and statistics, lua_glue_console.cpp for the developer functions). What
  each function does for a script is told in lua_glue.h; nothing here is for
  callers outside Game/script/.

  The lookups log their failures with the calling function's name and return
  null; a function that gets null changes nothing and returns its failure
  results.
*/

#include <lua.hpp>

#include <optional>

class Alien;
class CollidableEntity;
class Entity;
class RenderableEntity;

namespace glue {

// Where an entity is named: a stack position for the argument readers, or
// the current entity.
constexpr int CURRENT_ENTITY = 0;

// What a failed id getter returns: it names no entity, where nil would read
// as id 0.
constexpr lua_Number NO_ID = -1.0;

// The entity named at idPosition (CURRENT_ENTITY for the current one), or
// null with a log line naming the calling function.
Entity* entityAt(lua_State* L, int idPosition, const char* function);
RenderableEntity* renderableAt(lua_State* L, int idPosition, const char* function);
CollidableEntity* collidableAt(lua_State* L, int idPosition, const char* function);
// Logs that the entity is not of the kind the function needs.
void reportWrongKind(const Entity& entity, const char* kind, const char* function);
// theAlien, or null with a log line naming the calling function.
Alien* alienFor(const char* function);
// The argument cut to a whole number, or empty with a log line naming the
// calling function when no int holds it.
std::optional<int> wholeArgumentFor(lua_State* L, int position, const char* function);

// count + increment held to the range of int: a script may add any whole
// number to a counter, and a sum past the range stays at its end.
int saturatingAdd(int count, int increment);

// Files a moved entity again in the quadtree leaves of its new position.
void refile(Entity* entity);

// Each pushes its values and returns how many it pushed.
int pushPair(lua_State* L, lua_Number x, lua_Number z);
int pushNils(lua_State* L, int count);
int pushBoolean(lua_State* L, bool value);
int pushNumber(lua_State* L, lua_Number value);

// The distance from the current entity to the alien as the enemies perceive
// it; in lua_glue.cpp with the other entity functions.
int c_EntityDistanceToAlien(lua_State* L);

// Alien functions and the berserk music switch.
int c_AlienSetBaseSpeed(lua_State* L);
int c_AlienGetBaseSpeed(lua_State* L);
int c_AlienSetTheAlien(lua_State* L);
int c_AlienIsProbing(lua_State* L);
int c_AlienSetNoise(lua_State* L);
int c_AlienConfigureProbe(lua_State* L);
int c_AlienRegisterHit(lua_State* L);
int c_AlienRegisterAbductedRedneck(lua_State* L);
int c_AlienSetProbePower(lua_State* L);
int c_AlienSetShouldUpdate(lua_State* L);
int c_AlienSetWalkSeconds(lua_State* L);
int c_AlienSetRunSeconds(lua_State* L);
int c_AlienSetThresholdAnimationPercentages(lua_State* L);
int c_AlienSetCloneTime(lua_State* L);
int c_AlienSetWallTime(lua_State* L);
int c_AlienSetWallSize(lua_State* L);
int c_CalculateCoordInFrontOfAlien(lua_State* L);
int c_getNumberOfVisas(lua_State* L);
int c_checkIfQuotaMet(lua_State* L);
int c_SetBerzerk(lua_State* L);
// The track that a change of the berserk level from stored to next starts:
// only the step from calm (0) to berserk (above 0), or back to exactly 0,
// switches.
enum class MusicSwitch { NONE, TO_BERSERK, TO_RELAXED };
MusicSwitch berserkMusicSwitch(int stored, int next);
// The level that c_SetBerzerk keeps; resetBerserkLevel sets it to 0.
int storedBerserkLevel();

// Redneck functions.
int c_RedneckCheckHearing(lua_State* L);
int c_RedneckCheckSight(lua_State* L);
int c_RedneckMakePath(lua_State* L);
int c_RedneckGetCurrentPathPoint(lua_State* L);
int c_RedneckNextPathPoint(lua_State* L);
int c_RedneckHasNextPathPoint(lua_State* L);
int c_RedneckGetAlienPos(lua_State* L);
int c_RedneckClearPathPoints(lua_State* L);
int c_RedneckConfigureWeapon(lua_State* L);
int c_RedneckInitiateWeapon(lua_State* L);
int c_RedneckCheckWeaponIdle(lua_State* L);

// Timers, tiles and shadow, sound and music, effects, statistics.
int c_TimerCreate(lua_State* L);
int c_TimerGetElapsedSeconds(lua_State* L);
int c_TimerReset(lua_State* L);
int c_EntityGetTileAmplification(lua_State* L);
int c_GetTileDimensions(lua_State* L);
int c_ConvertWorldToTileCoordinates(lua_State* L);
int c_EntityGetTileCoordinates(lua_State* L);
int c_EntityIsShadowed(lua_State* L);
int c_LoadSound(lua_State* L);
int c_PlaySound(lua_State* L);
int c_PlaySoundRelative(lua_State* L);
int c_StopSound(lua_State* L);
int c_LoadMusic(lua_State* L);
int c_PlayMusic(lua_State* L);
int c_BeamUpIsComplete(lua_State* L);
int c_BloodsplatIsComplete(lua_State* L);
int c_SetTimeStat(lua_State* L);
int c_IncrementAbductedStat(lua_State* L);
int c_IncrementTimesSpottedStat(lua_State* L);
int c_IncrementTimesHeardStat(lua_State* L);
int c_IncrementCattleAbducted(lua_State* L);

// Developer and console functions.
int wf(lua_State* L);
int makeParticle(lua_State* L);
int particle(lua_State* L);
int doscript(lua_State* L);
int cout(lua_State* L);
int c_print(lua_State* L);
int c_GetScriptBasePath(lua_State* L);
int c_RaiseAssertion(lua_State* L);
int v(lua_State* L);
int i(lua_State* L);
int setgamma(lua_State* L);

}  // namespace glue

#endif

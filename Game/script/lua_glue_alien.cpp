// The script functions of the player's alien, of the HUD's counters that
// scripts keep, and of the switch between the relaxed and the berserk music.

#include "script/lua_glue_groups.h"

#include "core/GLFrame.h"
#include "core/Log.h"
#include "core/ToString.h"
#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/EntityManager.h"
#include "entities/ForceWall.h"
#include "entities/Weapon.h"
#include "game/Game.h"
#include "game/HudManager.h"
#include "script/ScriptArguments.h"
#include "script/lua_glue.h"
#include "sound/SoundManager.h"

#include <optional>
#include <string>

namespace {

// The music is switched at this volume, looping.
constexpr int BERSERK_SWITCH_VOLUME = 50;

// The level c_SetBerzerk last stored; 0 is calm.
int berserkLevel = 0;

// The current entity when it is the alien, else null. Only a missing
// current entity is logged: scripts call the base-speed pair on any entity,
// and it does nothing on one that is not the alien.
Alien* currentAlien(lua_State* L, const char* function)
{
    Entity* entity = glue::entityAt(L, glue::CURRENT_ENTITY, function);
    // Types are compared by address, so each kind has one Entity::Type object. The match is also
    // what makes the static_cast below valid.
    if (!entity || entity->getType() != &Entity::Type::ALIEN)
        return nullptr;
    return static_cast<Alien*>(entity);
}

}  // namespace

// Clears the stored level only and leaves the playing track alone. The next c_SetBerzerk above 0
// then counts as a step from calm and starts the berserk track, even if that track is already
// playing.
void resetBerserkLevel()
{
    berserkLevel = 0;
}

namespace glue {

Alien* alienFor(const char* function)
{
    if (!theAlien)
        LOG_ERROR(std::string(function) + ": no alien\n");
    return theAlien;
}

int c_AlienSetTheAlien(lua_State* L)
{
    Entity* entity = entityAt(L, -1, "c_AlienSetTheAlien");
    if (!entity)
        return 0;
    if (entity->getType() != &Entity::Type::ALIEN) {
        // The game's own text, without a line break: the next output
        // continues on the same line.
        LOG_ERROR("l_AlienSetTheAlien: entity is not an alien!");
        return 0;
    }
    // Reached only after the kind check, so a failed call keeps the previous alien. Every function
    // here that goes through alienFor acts on this pointer from now on.
    theAlien = static_cast<Alien*>(entity);
    return 0;
}

int c_AlienSetBaseSpeed(lua_State* L)
{
    if (Alien* alien = currentAlien(L, "c_AlienSetBaseSpeed"))
        alien->setBaseSpeed(floatArgument(L, -1));
    return 0;
}

int c_AlienGetBaseSpeed(lua_State* L)
{
    const Alien* alien = currentAlien(L, "c_AlienGetBaseSpeed");
    // The script gets 0 when the current entity is not the alien, which it cannot tell from a real
    // base speed of 0.
    return pushNumber(L, alien ? alien->getBaseSpeed() : 0.0f);
}

int c_AlienIsProbing(lua_State* L)
{
    const Alien* alien = alienFor("c_AlienIsProbing");
    return pushBoolean(L, alien && alien->isProbing());
}

int c_AlienSetNoise(lua_State* L)
{
    if (Alien* alien = alienFor("c_AlienSetNoise"))
        alien->setNoise(floatArgument(L, -1));
    return 0;
}

int c_AlienConfigureProbe(lua_State* L)
{
    Alien* alien = alienFor("c_AlienConfigureProbe");
    if (!alien)
        return 0;
    Weapon* probe = alien->getProbe();
    if (!probe) {
        LOG_ERROR("c_AlienConfigureProbe: the alien has no probe\n");
        return 0;
    }
    // The script's first two values are handed over in reverse order. A call with (5, 20, 3)
    // becomes configure(alien, 20, 5, true), and the last value, 3, goes to the collision circle.
    // c_RedneckConfigureWeapon swaps its first two in the same way, so keep both in step.
    probe->configure(alien, floatArgument(L, -2), floatArgument(L, -3), true);
    probe->setCollisionCircle(floatArgument(L, -1));
    return 0;
}

int c_AlienRegisterHit(lua_State*)
{
    HudManager* hud = HudManager::getInstance();
    hud->setVisas(hud->getVisas() - 1);
    return 0;
}

int c_AlienRegisterAbductedRedneck(lua_State*)
{
    HudManager* hud = HudManager::getInstance();
    // Two separate counts go up here: the HUD's, which c_checkIfQuotaMet compares with the quota,
    // and the statistic below.
    hud->setAbducted(hud->getAbducted() + 1);
    OutroScreen& stats = Game::getInstance()->stats;
    // c_IncrementAbductedStat may have taken the statistic to its largest.
    stats.setRednecksAbducted(saturatingAdd(stats.getRednecksAbducted(), 1));
    return 0;
}

int c_AlienSetProbePower(lua_State* L)
{
    // Written so that a value that is not a number becomes full power.
    float power = floatArgument(L, -1);
    if (!(power <= HudManager::MAX_PROBE_POWER))
        power = HudManager::MAX_PROBE_POWER;
    // A plain comparison is enough here, because the step above has already replaced a value that
    // is not a number. Swapping the two steps would not change the result, but writing the first
    // as power > MAX would let such a value through both.
    if (power < HudManager::MIN_PROBE_POWER)
        power = HudManager::MIN_PROBE_POWER;
    HudManager::getInstance()->probePower = power;
    return 0;
}

int c_AlienSetShouldUpdate(lua_State* L)
{
    if (Alien* alien = alienFor("c_AlienSetShouldUpdate"))
        alien->setShouldUpdate(truthArgument(L, -1));
    return 0;
}

int c_AlienSetWalkSeconds(lua_State* L)
{
    if (Alien* alien = alienFor("c_AlienSetWalkSeconds"))
        alien->walkSeconds = floatArgument(L, -1);
    return 0;
}

int c_AlienSetRunSeconds(lua_State* L)
{
    if (Alien* alien = alienFor("c_AlienSetRunSeconds"))
        alien->runSeconds = floatArgument(L, -1);
    return 0;
}

int c_AlienSetThresholdAnimationPercentages(lua_State* L)
{
    Alien* alien = alienFor("c_AlienSetThresholdAnimationPercentages");
    if (!alien)
        return 0;
    // The values are counted back from the last argument, so -4 is the first of four. Neither
    // their order nor their range is checked here.
    alien->walkThreshold1 = floatArgument(L, -4);
    alien->walkThreshold2 = floatArgument(L, -3);
    alien->runThreshold1 = floatArgument(L, -2);
    alien->runThreshold2 = floatArgument(L, -1);
    return 0;
}

int c_AlienSetCloneTime(lua_State* L)
{
    Alien* alien = alienFor("c_AlienSetCloneTime");
    if (!alien)
        return 0;
    // The duration is kept in the clone, not in the alien, so there has to be a clone to take it.
    Clone* clone = alien->getClone();
    if (!clone) {
        LOG_ERROR("c_AlienSetCloneTime: the alien has no decoy\n");
        return 0;
    }
    clone->duration = floatArgument(L, -1);
    return 0;
}

int c_AlienSetWallTime(lua_State* L)
{
    // The setting is static, shared by all walls, and needs no alien. The argument is cut, so 2.9
    // stores 2; one that no int holds is logged and leaves the old value.
    if (const std::optional<int> seconds = wholeArgumentFor(L, -1, "c_AlienSetWallTime"))
        ForceWall::wallTime = *seconds;
    return 0;
}

int c_AlienSetWallSize(lua_State* L)
{
    if (const std::optional<int> size = wholeArgumentFor(L, -1, "c_AlienSetWallSize"))
        ForceWall::wallSize = *size;
    return 0;
}

int c_CalculateCoordInFrontOfAlien(lua_State* L)
{
    Alien* alien = alienFor("c_CalculateCoordInFrontOfAlien");
    if (!alien)
        return pushNils(L, 2);
    const float distance = floatArgument(L, -1);
    const GLFrame* frame = alien->getFrame();
    const float* origin = frame->getOrigin();
    const float* forward = frame->getForward();
    // Only x and z are returned; the height is dropped. From origin x 10, z 20 with forward (0, 0,
    // -1) and distance 5 the result is 10, 15. A negative distance gives a point behind the alien.
    // The frame is the alien's own, even while a decoy runs.
    return pushPair(L, origin[0] + forward[0] * distance, origin[2] + forward[2] * distance);
}

int c_getNumberOfVisas(lua_State* L)
{
    return pushNumber(L, HudManager::getInstance()->getVisas());
}

int c_checkIfQuotaMet(lua_State* L)
{
    const HudManager* hud = HudManager::getInstance();
    // Reaching the quota exactly is enough: 5 abducted of 5 is true, and so is 0 of 0.
    return pushBoolean(L, hud->getAbducted() >= hud->getQuota());
}

MusicSwitch berserkMusicSwitch(int stored, int next)
{
    // From 0 to 2 starts the berserk track, 2 to 3 starts nothing, and 3 to 0 starts the relaxed
    // one. A negative level is neither calm nor berserk, so a step into or out of it, such as -1
    // to 2, switches nothing.
    if (stored == 0 && next > 0)
        return MusicSwitch::TO_BERSERK;
    if (stored > 0 && next == 0)
        return MusicSwitch::TO_RELAXED;
    return MusicSwitch::NONE;
}

int storedBerserkLevel()
{
    return berserkLevel;
}

int c_SetBerzerk(lua_State* L)
{
    const std::optional<int> level = wholeArgumentFor(L, -1, "c_SetBerzerk");
    if (!level)
        return 0;
    const Game* game = Game::getInstance();
    // The comparison needs the old level, so it has to come before the store at the end. Scripts
    // may repeat a level freely: 1 after 1 gives NONE and the track does not restart.
    switch (berserkMusicSwitch(berserkLevel, *level)) {
    case MusicSwitch::TO_BERSERK:
        SoundManager::getInstance()->playMusic(game->getBerserkMusic(), BERSERK_SWITCH_VOLUME, true);
        break;
    case MusicSwitch::TO_RELAXED:
        SoundManager::getInstance()->playMusic(game->getRelaxedMusic(), BERSERK_SWITCH_VOLUME, true);
        break;
    case MusicSwitch::NONE:
        break;
    }
    // Stored even when no track was switched, so that the next call compares with the latest
    // level.
    berserkLevel = *level;
    return 0;
}

}  // namespace glue

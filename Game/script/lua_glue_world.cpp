// The script functions of timers, tiles and shadow, sound and music, the two
// timed effects and the level's statistics.

#include "script/lua_glue_groups.h"

#include "core/GLFrame.h"
#include "core/Log.h"
#include "core/TimerRegistry.h"
#include "core/ToString.h"
#include "entities/Entity.h"
#include "entities/EntityParticle.h"
#include "game/Game.h"
#include "game/OutroScreen.h"
#include "graphics/BeamUp.h"
#include "graphics/Bloodsplat.h"
#include "script/ScriptArguments.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <optional>
#include <string>

namespace glue {

namespace {

// The key of a script timer: the name at -2 and the entity id at -1. Empty,
// with a log line, when the name is no text or the id no whole number.
struct TimerKey {
    int entityId;
    std::string name;
};

std::optional<TimerKey> timerKey(lua_State* L, const char* function)
{
    const char* name = textArgument(L, -2);
    if (!name) {
        LOG_ERROR(std::string(function) + ": no timer name given\n");
        return std::nullopt;
    }
    const std::optional<int> id = wholeArgumentFor(L, -1, function);
    if (!id)
        return std::nullopt;
    return TimerKey{*id, name};
}

std::string describe(const TimerKey& key)
{
    return "entityID=" + toString(key.entityId, 10) + " timerName=" + key.name;
}

// World position (x, z) as tile coordinates, each cut toward zero. A world
// without tiles (size 0, as after unload) gives (0, 0); so does a position
// whose tile coordinate no int holds, with a log line.
int pushTileCoordinates(lua_State* L, float x, float z, const char* function)
{
    const float size = World::getInstance()->getTileSize();
    if (!(size > 0.0f))
        return pushPair(L, 0.0, 0.0);
    const std::optional<int> tileX = toWholeNumber(x / size);
    const std::optional<int> tileZ = toWholeNumber(z / size);
    if (!tileX || !tileZ) {
        LOG_ERROR(std::string(function) + ": position " + toString(x) + ", " + toString(z) +
                  " lies on no tile coordinate within range\n");
        return pushPair(L, 0.0, 0.0);
    }
    return pushPair(L, *tileX, *tileZ);
}

// A sound manager id at the position: ids are OpenAL names, whole numbers.
std::optional<unsigned int> soundIdArgument(lua_State* L, int position, const char* function)
{
    const std::optional<int> id = wholeArgumentFor(L, position, function);
    if (!id)
        return std::nullopt;
    return static_cast<unsigned int>(*id);
}

// What c_PlaySound and c_PlaySoundRelative take: sound id (-4), volume (-3)
// and loop (-2), each cut to a whole number. The extra value at -1 is
// c_PlaySound's alone; c_PlaySoundRelative takes it and ignores it.
struct PlayRequest {
    unsigned int soundId;
    int volume;
    bool loop;
};

std::optional<PlayRequest> playRequest(lua_State* L, const char* function)
{
    const std::optional<unsigned int> soundId = soundIdArgument(L, -4, function);
    const std::optional<int> volume = wholeArgumentFor(L, -3, function);
    const std::optional<int> loop = wholeArgumentFor(L, -2, function);
    if (!soundId || !volume || !loop)
        return std::nullopt;
    return PlayRequest{*soundId, *volume, *loop != 0};
}

// The file name at -1 for the loaders; null, with a log line, when it is no
// text.
const char* soundFileArgument(lua_State* L, const char* function)
{
    const char* name = textArgument(L, -1);
    if (!name)
        LOG_ERROR(std::string(function) + ": no file name given\n");
    return name;
}

// The effect of the particle entity named at -1 when it is an Effect; null,
// with a log line, for any other entity or effect.
template <typename Effect>
const Effect* effectAt(lua_State* L, const char* kind, const char* function)
{
    Entity* entity = entityAt(L, -1, function);
    if (!entity)
        return nullptr;
    if (entity->getType() != &Entity::Type::PARTICLE) {
        reportWrongKind(*entity, "a particle entity", function);
        return nullptr;
    }
    const auto* effect = dynamic_cast<const Effect*>(static_cast<EntityParticle*>(entity)->getEffect());
    if (!effect)
        reportWrongKind(*entity, kind, function);
    return effect;
}

// Adds the whole number at -1 to one of the level's statistics, which stays
// at the end of the range of int that the sum would pass.
void incrementStatistic(lua_State* L, int (OutroScreen::*get)() const, void (OutroScreen::*set)(int),
                        const char* function)
{
    const std::optional<int> increment = wholeArgumentFor(L, -1, function);
    if (!increment)
        return;
    OutroScreen& stats = Game::getInstance()->stats;
    (stats.*set)(saturatingAdd((stats.*get)(), *increment));
}

}  // namespace

int c_TimerCreate(lua_State* L)
{
    if (const std::optional<TimerKey> key = timerKey(L, "c_TimerCreate"))
        TimerRegistry::getInstance()->createTimer(key->entityId, key->name);
    return 0;
}

int c_TimerGetElapsedSeconds(lua_State* L)
{
    const std::optional<TimerKey> key = timerKey(L, "c_TimerGetElapsedSeconds");
    if (!key)
        return pushNumber(L, 0.0);
    const Timer* timer = TimerRegistry::getInstance()->getTimer(key->entityId, key->name);
    if (!timer) {
        LOG_ERROR("Tried to get NULL timer: " + describe(*key) + "\n");
        return pushNumber(L, 0.0);
    }
    return pushNumber(L, timer->getElapsedSeconds());
}

int c_TimerReset(lua_State* L)
{
    const std::optional<TimerKey> key = timerKey(L, "c_TimerReset");
    if (!key)
        return 0;
    Timer* timer = TimerRegistry::getInstance()->getTimer(key->entityId, key->name);
    if (!timer) {
        LOG_ERROR("c_TimerReset: no timer " + describe(*key) + "\n");
        return 0;
    }
    timer->reset();
    return 0;
}

int c_EntityGetTileAmplification(lua_State* L)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityGetTileAmplification");
    if (!entity)
        return pushNumber(L, 0.0);
    const GLFrame* frame = entity->getFrame();
    const Tile* tile = World::getInstance()->getTileAt(frame->getOriginX(), frame->getOriginZ());
    return pushNumber(L, tile ? tile->amplification : 0.0f);
}

int c_GetTileDimensions(lua_State* L)
{
    return pushNumber(L, World::getInstance()->getTileSize());
}

int c_ConvertWorldToTileCoordinates(lua_State* L)
{
    return pushTileCoordinates(L, floatArgument(L, -2), floatArgument(L, -1), "c_ConvertWorldToTileCoordinates");
}

int c_EntityGetTileCoordinates(lua_State* L)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityGetTileCoordinates");
    if (!entity)
        return pushNils(L, 2);
    const GLFrame* frame = entity->getFrame();
    return pushTileCoordinates(L, frame->getOriginX(), frame->getOriginZ(), "c_EntityGetTileCoordinates");
}

int c_EntityIsShadowed(lua_State* L)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_EntityIsShadowed");
    if (!entity)
        return pushBoolean(L, false);
    const GLFrame* frame = entity->getFrame();
    return pushBoolean(L, World::getInstance()->isShadowed(frame->getOriginX(), frame->getOriginZ()));
}

int c_LoadSound(lua_State* L)
{
    const char* name = soundFileArgument(L, "c_LoadSound");
    if (!name)
        return 0;
    return pushNumber(L, SoundManager::getInstance()->loadSound(name));
}

int c_PlaySound(lua_State* L)
{
    const std::optional<PlayRequest> request = playRequest(L, "c_PlaySound");
    const std::optional<int> extra = wholeArgumentFor(L, -1, "c_PlaySound");
    if (!request || !extra)
        return pushNumber(L, 0.0);
    return pushNumber(L, SoundManager::getInstance()->playSound(request->soundId, request->volume, request->loop,
                                                                *extra));
}

int c_PlaySoundRelative(lua_State* L)
{
    // A console line may run with no entity current: then there is nowhere
    // to play the sound.
    const std::optional<PlayRequest> request = playRequest(L, "c_PlaySoundRelative");
    Entity* entity = entityAt(L, CURRENT_ENTITY, "c_PlaySoundRelative");
    if (!request || !entity)
        return pushNumber(L, 0.0);
    return pushNumber(L, SoundManager::getInstance()->playSoundAt(request->soundId, request->volume, request->loop,
                                                                  entity));
}

int c_StopSound(lua_State* L)
{
    if (const std::optional<unsigned int> source = soundIdArgument(L, -1, "c_StopSound"))
        SoundManager::getInstance()->stopSound(*source);
    return 0;
}

int c_LoadMusic(lua_State* L)
{
    const char* name = soundFileArgument(L, "c_LoadMusic");
    if (!name)
        return 0;
    return pushNumber(L, SoundManager::getInstance()->loadMusic(name));
}

int c_PlayMusic(lua_State* L)
{
    const std::optional<unsigned int> musicId = soundIdArgument(L, -3, "c_PlayMusic");
    const std::optional<int> volume = wholeArgumentFor(L, -2, "c_PlayMusic");
    if (!musicId || !volume)
        return 0;
    // The flag is not cut: 0.5 loops.
    SoundManager::getInstance()->playMusic(*musicId, *volume, numberArgument(L, -1) != 0.0);
    return 0;
}

int c_BeamUpIsComplete(lua_State* L)
{
    const BeamUp* beam = effectAt<BeamUp>(L, "a beam-up", "c_BeamUpIsComplete");
    return pushBoolean(L, beam && beam->isComplete());
}

int c_BloodsplatIsComplete(lua_State* L)
{
    const Bloodsplat* splat = effectAt<Bloodsplat>(L, "a blood splat", "c_BloodsplatIsComplete");
    return pushBoolean(L, splat && splat->burst);
}

int c_SetTimeStat(lua_State* L)
{
    if (const std::optional<int> seconds = wholeArgumentFor(L, -1, "c_SetTimeStat"))
        Game::getInstance()->stats.setTime(*seconds);
    return 0;
}

int c_IncrementAbductedStat(lua_State* L)
{
    incrementStatistic(L, &OutroScreen::getRednecksAbducted, &OutroScreen::setRednecksAbducted,
                       "c_IncrementAbductedStat");
    return 0;
}

int c_IncrementTimesSpottedStat(lua_State* L)
{
    incrementStatistic(L, &OutroScreen::getTimesSpotted, &OutroScreen::setTimesSpotted,
                       "c_IncrementTimesSpottedStat");
    return 0;
}

int c_IncrementTimesHeardStat(lua_State* L)
{
    incrementStatistic(L, &OutroScreen::getTimesHeard, &OutroScreen::setTimesHeard, "c_IncrementTimesHeardStat");
    return 0;
}

int c_IncrementCattleAbducted(lua_State* L)
{
    incrementStatistic(L, &OutroScreen::getCattleMutilated, &OutroScreen::setCattleMutilated,
                       "c_IncrementCattleAbducted");
    return 0;
}

}  // namespace glue

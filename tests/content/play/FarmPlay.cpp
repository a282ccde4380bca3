/*
 * Runs one level for the tests and lets them look into it or change it between frames. Loading
 * goes through the game's own state handler and ends by recording where each redneck stands; those
 * records let a test name a redneck by its starting point instead of an id. Frames then run in one
 * bounded loop that the other waits build on, while script values are read by evaluating small Lua
 * expressions in the live state.
 */
#include "FarmPlay.h"

#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/EntityParticle.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "game/OutroScreen.h"
#include "graphics/BeamUp.h"
#include "graphics/HandClock.h"

#include <lua.hpp>

#include <cmath>
#include <limits>

const char* const kFarm = "assets\\maps\\level02.lvl";

const Point kYardRedneck = {12.5f, 10.8f};
const Point kFarmhouseRedneck = {1.5f, 12.5f};
const Point kBarnSideRedneck = {19.3f, 14.0f};
const Point kTrackRedneck = {15.5f, 1.5f};
const Point kPastureRedneck = {20.5f, 2.0f};
const Point kInBarnRedneck = {21.5f, 16.5f};

float distanceBetween(const Point& a, const Point& b)
{
    return std::hypot(a.x - b.x, a.z - b.z);
}

const EntityManager::EntityMap& ofType(const Entity::Type& type)
{
    // The result is a reference, so a type with no group needs an empty map that outlives the
    // call.
    static const EntityManager::EntityMap none;
    const auto& groups = EntityManager::getInstance()->getEntitiesByType();
    const auto found = groups.find(&type);
    return found == groups.end() ? none : found->second;
}

Point positionOf(Entity* entity)
{
    return {entity->getFrame()->getOriginX(), entity->getFrame()->getOriginZ()};
}

void FarmPlay::SetUp()
{
    GameInRunTree::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it must be checked
    // before the game is used.
    if (!HasFatalFailure())
        loadLevel();
}

void FarmPlay::loadLevel()
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    game->setState(Game::LOAD_LEVEL);
    game->handleState(kFarm);
    loadLog = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_EQ(game->getState(), Game::PLAY);
    ASSERT_NE(theAlien, nullptr);
    // Replaying loads again, and ids from the earlier load must not linger here.
    startOf.clear();
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK))
        startOf[id] = positionOf(redneck);
}

double FarmPlay::playUntil(double seconds, const std::function<bool()>& condition,
                           const std::function<void()>& afterFrame)
{
    const Uint32 start = SDL_GetTicks();
    double took = -1.0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // With 20 ms steps, a limit of 1 second gives 50 frames. The condition is tested only after a
    // frame, so one that already holds still costs a frame and returns 0.02.
    while (SDL_GetTicks() - start < seconds * 1000.0) {
        advanceClock(kFrameMs);
        game->playFrame();
        // Runs before the condition, which therefore sees entities already put back in place.
        afterFrame();
        if (condition()) {
            took = (SDL_GetTicks() - start) / 1000.0;
            break;
        }
    }
    frameLog += testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    return took;
}

void FarmPlay::playFor(double seconds, const std::function<void()>& afterFrame)
{
    playUntil(seconds, [] { return false; }, afterFrame);
}

int FarmPlay::redneckPlacedAt(const Point& p) const
{
    int best = -1;
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& [id, start] : startOf) {
        const float d = distanceBetween(start, p);
        // The nearest start wins however far off it is; a tie keeps the lower id, and no records
        // give -1.
        if (d < bestDistance) {
            best = id;
            bestDistance = d;
        }
    }
    return best;
}

std::string FarmPlay::lua(const std::string& expression)
{
    lua_State* L = luaState;
    const int top = lua_gettop(L);
    std::string text = "error";
    if (luaL_loadstring(L, ("return tostring(" + expression + ")").c_str()) == 0 && lua_pcall(L, 0, 1, 0) == 0)
        text = lua_tostring(L, -1);
    // Drops the result or error message, so repeated calls leave the Lua stack level.
    lua_settop(L, top);
    return text;
}

std::string FarmPlay::stateOf(int redneck)
{
    // The guard turns a missing entry into "nil"; indexing it directly would raise and give
    // "error".
    return lua("LevelData[" + std::to_string(redneck) + "] and LevelData[" + std::to_string(redneck) + "].state");
}

void FarmPlay::place(int id, const Point& p)
{
    lua("c_EntitySetPosition(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ", " + std::to_string(id) + ")");
}

void FarmPlay::placeAlien(const Point& p)
{
    place(theAlien->getID(), p);
}

void FarmPlay::faceAlien(const Point& p)
{
    float* forward = theAlien->getFrame()->getForward();
    const Point at = positionOf(theAlien);
    const float length = distanceBetween(p, at);
    // Scaled to unit length: from (1, 1) toward (4, 5) the length is 5 and forward becomes (0.6,
    // 0, 0.8). The point must differ from the alien's position.
    forward[0] = (p.x - at.x) / length;
    forward[1] = 0.0f;
    forward[2] = (p.z - at.z) / length;
}

bool FarmPlay::anyoneHunts() const
{
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK))
        if (stateOf(id) == "hunt")
            return true;
    return false;
}

void FarmPlay::replay()
{
    hold(SDLK_ESCAPE, true);
    game->setState(Game::OUTRO);
    game->handleState(kFarm);
    // Released before loading, so the new level does not start with the key down.
    hold(SDLK_ESCAPE, false);
    loadLevel();
}

void FarmPlay::finishEndingBeam() const
{
    for (const auto& [id, entity] : ofType(Entity::Type::PARTICLE)) {
        auto* beam = dynamic_cast<BeamUp*>(static_cast<EntityParticle*>(entity)->getEffect());
        if (beam && theAlien && beam->targetId == theAlien->getClone()->getID())
            beam->timer.start -= static_cast<Uint32>(beam->duration * 1000) + 1000;
    }
}

std::string FarmPlay::titleNow() const
{
    return OutroScreen::rankingTitle(game->stats.getRednecksAbducted(), HudManager::getInstance()->getQuota(),
                                     game->stats.getTime());
}

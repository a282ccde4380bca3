// The farm played from its start by keys alone: the first view and the
// first key, a careful player's way to the win, a careless one caught in the
// open, and the shadows the careful one waits in.
#include "FarmPlay.h"
#include "KeyPlayer.h"

#include "entities/Alien.h"
#include "entities/CollidableEntity.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "graphics/Camera.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// The places a careful player waits in, in the order of the way to the win.
// The field's gate opens into the pump house's shadow, by the track.
const Point kByTheFieldGate = {11.0f, 4.9f};
const Point kPumpHouseShadow = {13.85f, 5.4f};
// The cattle shelter's lean-to roof, over the pasture's gate from the track.
const Point kCattleShelter = {19.0f, 5.45f};
// The hedge's shadow inside the pasture, by the gate onto the yard.
const Point kHedgeShadow = {22.6f, 9.45f};
// The barn's doorway, under its roof, between the barn's redneck and the
// yard's two.
const Point kBarnDoorway = {24.0f, 15.3f};
// Out of the way: the farmhouse's front door, and the gate into the field.
const Point kFarmhouseDoor = {6.5f, 14.45f};
const Point kFieldGate = {13.25f, 5.45f};
// In the field, in the track redneck's view through the gate.
const Point kInViewOfTheGate = {10.6f, 7.7f};

// A player's time to see that the hunt is on.
constexpr double kReactionSeconds = 0.3;

float wallDistance(const Point& p)
{
    const World* world = World::getInstance();
    float nearest = std::numeric_limits<float>::max();
    for (int x = int(p.x) - 1; x <= int(p.x) + 1; ++x)
        for (int z = int(p.z) - 1; z <= int(p.z) + 1; ++z) {
            const Tile* tile = world->getTile(x, z);
            if (!tile)
                continue;
            // Sides 0 to 3: the edges at lower z, upper x, upper z, lower x.
            const Point corners[4][2] = {{{float(x), float(z)}, {float(x + 1), float(z)}},
                                         {{float(x + 1), float(z)}, {float(x + 1), float(z + 1)}},
                                         {{float(x), float(z + 1)}, {float(x + 1), float(z + 1)}},
                                         {{float(x), float(z)}, {float(x), float(z + 1)}}};
            for (int side = 0; side < 4; ++side) {
                if (!tile->walls[side].active || !tile->walls[side].obstructs)
                    continue;
                const Point& a = corners[side][0];
                const Point& b = corners[side][1];
                const Point closest = {std::clamp(p.x, a.x, b.x), std::clamp(p.z, a.z, b.z)};
                nearest = std::min(nearest, distanceBetween(p, closest));
            }
        }
    return nearest;
}

// Whether the whole circle lies in shadow: its middle and its rim.
bool wholeCircleShadowed(const Point& middle, float radius)
{
    const World* world = World::getInstance();
    if (!world->isShadowed(middle.x, middle.z))
        return false;
    constexpr int RIM_POINTS = 16;
    for (int i = 0; i < RIM_POINTS; ++i) {
        const float angle = float(i) * 6.2831853f / RIM_POINTS;
        if (!world->isShadowed(middle.x + radius * std::cos(angle), middle.z + radius * std::sin(angle)))
            return false;
    }
    return true;
}

class FarmByKeys : public FarmPlay {
protected:
    // A stretch of play: called before every frame to hold that frame's
    // keys; true once it is done, and then its keys are not played.
    using Step = std::function<bool()>;

    void SetUp() override
    {
        FarmPlay::SetUp();
        const FarmRules rules = {number("REDNECK_SIGHT_RANGE"),
                                 number("REDNECK_SIGHT_FOV"),
                                 number("REDNECK_HEARING_RANGE") * number("ALIEN_WALK_NOISE") +
                                     theAlien->getCollisionRadius(),
                                 number("ALIEN_PROBE_RANGE"),
                                 number("ALIEN_PROBE_SPEED"),
                                 number("ALIEN_PROBE_RADIUS")};
        player = std::make_unique<KeyPlayer>(keys, rules);
    }

    static float number(const std::string& scriptConstant) { return std::stof(lua(scriptConstant)); }

    // Plays the steps in turn for at most the given seconds; the seconds
    // they took, or a negative number when they did not end.
    double follow(const std::vector<Step>& steps, double seconds)
    {
        std::size_t current = 0;
        const auto next = [&] {
            while (current < steps.size() && steps[current]())
                ++current;
            return current == steps.size();
        };
        if (next())
            return 0.0;
        return playUntil(seconds, next, [&] {
            player->watch();
            const int visas = HudManager::getInstance()->getVisas();
            if (visas < fewestVisas)
                visaLostAt = now();
            fewestVisas = std::min(fewestVisas, visas);
        });
    }

    Step walk(const std::vector<Point>& way)
    {
        return [=, next = std::size_t(0)]() mutable {
            while (next < way.size() && !player->steer(way[next]))
                ++next;
            return next == way.size();
        };
    }

    // Waits until the way is clear for the seconds ahead, then walks it.
    Step walkWhenClear(const std::vector<Point>& way, float seconds)
    {
        return [=, waiting = true, walking = walk(way)]() mutable {
            if (waiting) {
                player->releaseKeys();
                waiting = !player->wayIsClear(way, seconds);
                if (waiting)
                    return false;
            }
            return walking();
        };
    }

    // Stands still, the probe ready for whichever of the rednecks first
    // crosses the line of fire; done when the probe has taken one.
    Step ambush(const std::vector<Point>& placedAt)
    {
        std::vector<int> targets;
        for (const Point& p : placedAt)
            targets.push_back(redneckPlacedAt(p));
        return [=, takenBefore = -1]() mutable {
            player->releaseKeys();
            if (takenBefore < 0)
                takenBefore = player->takenCount();
            if (player->takenCount() > takenBefore)
                return true;
            for (const int id : targets)
                if (Entity* redneck = EntityManager::getInstance()->getEntity(id))
                    if (!player->isTaken(id) && player->fireAsItCrosses(*redneck))
                        break;
            return false;
        };
    }

    // One frame of the key, which turns the alien where it points.
    Step tap(int key)
    {
        return [=, tapped = false]() mutable {
            player->releaseKeys();
            if (tapped)
                return true;
            hold(key, true);
            tapped = true;
            return false;
        };
    }

    Step waitUntil(const std::function<bool()>& condition)
    {
        return [=] {
            player->releaseKeys();
            return condition();
        };
    }

    static double now() { return SDL_GetTicks() / 1000.0; }
    bool huntIsOn() const { return SoundManager::getInstance()->getCurrentMusic() == game->getBerserkMusic(); }

    std::unique_ptr<KeyPlayer> player;
    int fewestVisas = 3;
    // When the last visa went, on the play clock.
    double visaLostAt = -1.0;
};

TEST_F(FarmByKeys, TheFirstViewLooksOverTheAliensShoulderAndUpWalksIntoOpenGround)
{
    playUntil(1.0, [] { return true; });
    const float* look = Camera::getInstance()->getForward();
    const float* facing = theAlien->getFrame()->getForward();
    const float flatDot = (look[0] * facing[0] + look[2] * facing[2]) /
                          (std::hypot(look[0], look[2]) * std::hypot(facing[0], facing[2]));
    EXPECT_GT(flatDot, 0.7f) << "the camera looks where the alien faces";

    const Point start = positionOf(theAlien);
    hold(SDLK_UP, true);
    playFor(2.0);
    hold(SDLK_UP, false);
    EXPECT_GE(distanceBetween(start, positionOf(theAlien)), 2.0f) << "two seconds of Up walk into open ground";
}

// Out through the field's gate into the pump house's shadow, where the track
// redneck is taken as he passes; across the track into the cattle shelter
// for the pasture's redneck; along under the hedge to the gate onto the
// yard, and across the yard into the barn's doorway once no redneck could
// see the way; there the barn's redneck, then the yard's two as they pass.
TEST_F(FarmByKeys, ACarefulPlayerWinsByKeysAloneLosingAtMostOneVisa)
{
    const std::vector<Step> route = {
        walk({kByTheFieldGate}),
        walkWhenClear({kByTheFieldGate, kPumpHouseShadow}, 3.0f),
        ambush({kTrackRedneck}),
        walkWhenClear({kPumpHouseShadow, kCattleShelter}, 3.5f),
        ambush({kPastureRedneck}),
        walkWhenClear({kCattleShelter, {20.5f, 7.4f}, {21.2f, kHedgeShadow.z}, kHedgeShadow}, 5.0f),
        walkWhenClear({kHedgeShadow, {24.6f, 10.5f}, {24.5f, 13.6f}, {kBarnDoorway.x, 14.2f}, kBarnDoorway}, 4.0f),
        ambush({kInBarnRedneck}),
        tap(SDLK_DOWN),
        ambush({kBarnSideRedneck, kYardRedneck}),
        ambush({kBarnSideRedneck, kYardRedneck}),
    };
    const double took = follow(route, 240.0);
    ASSERT_GE(took, 0.0) << "the way did not end; " << player->takenCount() << " taken";
    HudManager* hud = HudManager::getInstance();
    EXPECT_EQ(hud->getAbducted(), 5);
    EXPECT_GE(fewestVisas, 2);

    ASSERT_GE(playUntil(15.0, [&] { return game->getState() == Game::OUTRO; }), 0.0) << "no ending";
    hold(SDLK_ESCAPE, true);
    game->handleState(kFarm);
    hold(SDLK_ESCAPE, false);
    const std::string title = titleNow();
    std::cout << "won by keys alone in " << took << " s of play, " << game->stats.getTime()
              << " s to the statistics page, " << fewestVisas << " visas left: \"" << title << "\"\n";
    EXPECT_EQ(game->stats.getRednecksAbducted(), 5);
    for (const char* share : {"Uncle Jim-Bob's Dinner!", "Starship Swabbie!", "Tourist!", "Weekly World News Feature!",
                              "Human Huntsman!"})
        EXPECT_NE(title, share) << "a full score ranks by time";
}

// After a look round the field, into the part of it that the track redneck
// sees through the gate: spotted, and the player walks at once for the
// shadow at the gate. By then the rednecks' guns are long loaded, so the
// first shot follows the sighting as soon as the hunter has raised his gun.
TEST_F(FarmByKeys, APlayerSpottedInTheOpenWhoMakesForShadowAtOnceLosesAtMostOneVisa)
{
    playFor(5.0);
    const std::vector<Step> caught = {
        [&] { return huntIsOn() || !player->steer(kInViewOfTheGate); },
        waitUntil([&] { return huntIsOn(); }),
    };
    ASSERT_GE(follow(caught, 30.0), 0.0) << "never spotted";
    const double spotted = now();
    const Point spottedAt = positionOf(theAlien);
    const float run = distanceBetween(spottedAt, kFieldGate);
    EXPECT_LE(run, 4.0f);
    ASSERT_TRUE(wholeCircleShadowed(kFieldGate, theAlien->getCollisionRadius()));

    const std::vector<Step> away = {waitUntil([&] { return now() - spotted >= kReactionSeconds; }),
                                    walk({kFieldGate})};
    ASSERT_GE(follow(away, 10.0), 0.0) << "did not reach the shadow";
    std::cout << "spotted " << run << " units from shadow; hit " << visaLostAt - spotted << " s after, in shadow "
              << now() - spotted << " s after with " << HudManager::getInstance()->getVisas() << " visas\n";
    EXPECT_GE(fewestVisas, 2);

    const int visas = HudManager::getInstance()->getVisas();
    playFor(10.0);
    EXPECT_FALSE(huntIsOn()) << "the hunter did not lose the alien";
    EXPECT_EQ(HudManager::getInstance()->getVisas(), visas) << "found again in the shadow";
}

// Each redneck's patrol passes within the probe's reach of a shadow that the
// whole standing alien fits in, without walking into it; the places of the
// way to the win are among them.
TEST_F(FarmByKeys, EveryPatrolPassesWithinProbeReachOfAShadowTheStandingAlienFitsIn)
{
    const struct {
        const char* place;
        Point spot;
        Point redneck;
    } cases[] = {
        {"the pump house's shadow", kPumpHouseShadow, kTrackRedneck},
        {"the gate into the field", kFieldGate, kTrackRedneck},
        {"the cattle shelter", kCattleShelter, kPastureRedneck},
        {"the hedge's shadow", kHedgeShadow, kPastureRedneck},
        {"the barn's doorway", kBarnDoorway, kInBarnRedneck},
        {"the barn's doorway", kBarnDoorway, kBarnSideRedneck},
        {"the barn's doorway", kBarnDoorway, kYardRedneck},
        {"the farmhouse's front door", kFarmhouseDoor, kFarmhouseRedneck},
    };
    const float radius = theAlien->getCollisionRadius();
    const float reach = number("ALIEN_PROBE_RANGE");
    std::vector<float> nearest(std::size(cases), std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].place);
        EXPECT_TRUE(wholeCircleShadowed(cases[i].spot, radius));
        EXPECT_GE(wallDistance(cases[i].spot), radius) << "a wall would push the alien out";
    }
    for (const auto& [id, start] : startOf)
        EXPECT_TRUE(std::any_of(std::begin(cases), std::end(cases),
                                [&](const auto& c) { return distanceBetween(c.redneck, start) < 0.1f; }))
            << "no place for the redneck placed at " << start.x << ", " << start.z;

    // The longest patrol takes 32 s; the alien stands unseen at its start.
    playFor(33.0, [&] {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (Entity* redneck = EntityManager::getInstance()->getEntity(redneckPlacedAt(cases[i].redneck)))
                nearest[i] = std::min(nearest[i], distanceBetween(positionOf(redneck), cases[i].spot));
    });
    EXPECT_EQ(game->stats.getTimesSpotted(), 0);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].place);
        const auto* redneck =
            static_cast<CollidableEntity*>(EntityManager::getInstance()->getEntity(redneckPlacedAt(cases[i].redneck)));
        ASSERT_NE(redneck, nullptr);
        std::cout << cases[i].place << ": the patrol of the redneck placed at " << cases[i].redneck.x << ", "
                  << cases[i].redneck.z << " passes " << nearest[i] << " units away\n";
        EXPECT_LE(nearest[i], reach);
        EXPECT_GT(nearest[i], radius + redneck->getCollisionRadius()) << "walks into the alien";
    }
}

}  // namespace

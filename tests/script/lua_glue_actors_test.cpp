// The alien's and the rednecks' script functions, called from Lua on real
// actors built by the entity manager.

#include "ScriptApiTest.h"

#include "core/BitArray.h"
#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/ForceWall.h"
#include "entities/Redneck.h"
#include "entities/Weapon.h"
#include "game/Game.h"
#include "game/HudManager.h"
#include "script/lua_glue.h"
#include "script/lua_glue_groups.h"
#include "world/PathFinder.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Results = std::vector<std::string>;
using glue::MusicSwitch;
using glue::berserkMusicSwitch;
using glue::storedBerserkLevel;

// One chunk and what it must give. The results are compared whole, as the text run() makes of
// them: {} is a chunk that returns nothing, {"nil"} one that returns a nil, and text carries its
// own double quotes.
struct Case {
    std::string chunk;
    Results results;
    const char* logged = "";  // a part of the log, or "" for no error line
};

// An alien (theAlien, not current) and a redneck (current) on the fixture's
// world, which has a shadow map with every tile in light.
class ScriptActorsTest : public ScriptApiTest {
protected:
    ScriptActorsTest()
    {
        BitArray map;
        bitArrayInit(map, 13);
        bitArraySet(map, 99, false);
        World::getInstance()->setShadowMap(map, 1.0f, 1.0f);
        // The returned text is dropped, which keeps what creation logs out of the test output
        // unless the test has already failed.
        logOf([this] {
            alien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
            redneck = static_cast<Redneck*>(manager->createNewEntity("REDNECK"));
        });
        alien->getFrame()->setOrigin(1.0f, 0.0f, 1.0f);
        // This radius enters the hearing tests, where it is added to the range.
        alien->setCollisionCircle(0.5f);
        redneck->getFrame()->setOrigin(5.0f, 0.0f, 5.0f);
        run(withId("c_AlienSetTheAlien($id)", alien->getID()));
        // Set for every test, because the tests change these counters on the shared manager: a hit
        // takes the visas from 3 to 2, and the fifth abduction meets the quota.
        HudManager::getInstance()->setVisas(3);
        HudManager::getInstance()->setQuota(5);
    }

    // Runs the cases in order on the same state, so a case sees what the ones before it changed.
    // An expected log text need only occur somewhere; without one, lines other than errors are
    // still allowed.
    void check(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            const std::string log = logOf([&] { EXPECT_EQ(run(c.chunk), c.results) << c.chunk; });
            if (*c.logged)
                EXPECT_NE(log.find(c.logged), std::string::npos) << c.chunk << " logged:\n" << log;
            else
                EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << c.chunk << " logged:\n" << log;
        }
    }

    // Puts the alien at distance d from the redneck, degrees off the
    // redneck's forward axis (positive to the redneck's left).
    void placeAlien(float distance, float degrees)
    {
        // With the redneck at (5, 5) facing -z, forward is (0, -1): placeAlien(2, 0) gives (5, 3),
        // and placeAlien(2, 90) gives (3, 5), on its left. The alien's own facing is not touched.
        const float* self = redneck->getFrame()->getOrigin();
        const float* forward = redneck->getFrame()->getForward();
        // Degrees to radians, a factor of pi / 180.
        const double a = degrees * 0.017453292519943295;
        // Turning forward (fx, fz) to the left by a, as a turn about +y does.
        const double x = forward[0] * std::cos(a) + forward[2] * std::sin(a);
        const double z = -forward[0] * std::sin(a) + forward[2] * std::cos(a);
        alien->getFrame()->setOrigin(float(self[0] + distance * x), 0.0f, float(self[2] + distance * z));
    }

    // Both belong to the entity manager; this class does not delete them.
    Alien* alien = nullptr;
    Redneck* redneck = nullptr;
};

TEST_F(ScriptActorsTest, TheAlienIsSetOnlyToAnAlien)
{
    ASSERT_EQ(theAlien, alien);
    // The refusal's text has no line break of its own.
    const std::string refused = logOf([&] { run(withId("c_AlienSetTheAlien($id)", redneck->getID())); });
    const std::string text = "l_AlienSetTheAlien: entity is not an alien!";
    // Comparing the end of the log also shows that nothing, not even a line break, follows the
    // text. The min keeps the start from wrapping below zero when the log is shorter than the
    // text; the whole log is compared then.
    EXPECT_EQ(refused.substr(refused.size() - std::min(refused.size(), text.size())), text) << refused;
    check({
        {withId("c_AlienSetTheAlien($id)", staleId()), {}, "c_AlienSetTheAlien: no entity with id"},
    });
    // Neither the wrong type nor the unknown id has cleared or replaced the alien set by the
    // fixture.
    EXPECT_EQ(theAlien, alien);
}

TEST_F(ScriptActorsTest, AlienFunctionsConfigureTheAlienItsProbeDecoyAndWalls)
{
    manager->setCurrentEntity(alien);
    // The last case starts from the alien at (1, 1): two units along -z give (1, -1), which lies
    // outside the world and is returned without clamping.
    check({
        {"c_AlienSetBaseSpeed(4.5) return c_AlienGetBaseSpeed()", {"4.5"}},
        {"return c_AlienIsProbing()", {"false"}},
        {"c_AlienSetNoise(9, 0.5)", {}},
        {"c_AlienConfigureProbe(6, 3, 0.25)", {}},
        {"c_AlienSetWalkSeconds(0.8) c_AlienSetRunSeconds(0.4)", {}},
        {"c_AlienSetThresholdAnimationPercentages(0.1, 0.2, 0.3, 0.4)", {}},
        {"c_AlienSetCloneTime(7.5)", {}},
        {"c_AlienSetWallTime(7.9) c_AlienSetWallSize(2.2)", {}},
        {"return c_CalculateCoordInFrontOfAlien(2)", {"1", "-1"}},
    });
    // The second argument is the one stored; the 9 does not reach the noise.
    EXPECT_EQ(alien->getNoise(), 0.5f);
    Weapon* probe = alien->getProbe();
    EXPECT_EQ(probe->getSpeed(), 6.0f);
    EXPECT_EQ(probe->getRange(), 3.0f);
    EXPECT_EQ(probe->getCollisionRadius(), 0.25f);
    EXPECT_EQ(probe->getKind(), Weapon::RETURNING);
    EXPECT_EQ(probe->getOwner(), alien);
    EXPECT_EQ(alien->walkSeconds, 0.8f);
    EXPECT_EQ(alien->runSeconds, 0.4f);
    // Four different values, compared in order, so two swapped arguments would show.
    EXPECT_EQ(std::vector<float>({alien->walkThreshold1, alien->walkThreshold2, alien->runThreshold1,
                                  alien->runThreshold2}),
              std::vector<float>({0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(alien->getClone()->duration, 7.5f);
    // Whole numbers, cut off and not rounded: 7.9 becomes 7 and 2.2 becomes 2. Both are static, so
    // they hold for every wall and outlast this test.
    EXPECT_EQ(ForceWall::wallTime, 7);
    EXPECT_EQ(ForceWall::wallSize, 2);

    // The base speed is the current entity's, and only an alien has one: on
    // any other entity the pair does nothing, and says nothing.
    manager->setCurrentEntity(redneck);
    const std::string log = logOf([&] { EXPECT_EQ(run("c_AlienSetBaseSpeed(9) return c_AlienGetBaseSpeed()"),
                                                  Results{"0"}); });
    // Stricter than check(), which would let a line through that is no error.
    EXPECT_EQ(log, "");
    EXPECT_EQ(alien->getBaseSpeed(), 4.5f);
}

TEST_F(ScriptActorsTest, TheHudCountersAndStatisticsFollowHitsAbductionsAndProbePower)
{
    HudManager* hud = HudManager::getInstance();
    check({
        {"c_AlienRegisterHit() return c_getNumberOfVisas()", {"2"}},
        {"c_AlienSetProbePower(150)", {}},
    });
    // Held to 0 to 100, so 150 ends at 100.
    EXPECT_EQ(hud->probePower, 100.0f);
    // NaN compares false with both bounds, so where it ends depends on how the clamp orders its
    // comparisons; this fixes it at 100. A table counts as 0.
    for (const auto& [chunk, power] : std::vector<std::pair<const char*, float>>{
             {"c_AlienSetProbePower(-5)", 0.0f},
             {"c_AlienSetProbePower(42.5)", 42.5f},
             {"c_AlienSetProbePower(0 / 0)", 100.0f},
             {"c_AlienSetProbePower({})", 0.0f}}) {
        run(chunk);
        EXPECT_EQ(hud->probePower, power) << chunk;
    }

    hud->setInvincible(true);
    // Still the 2 left by the hit above: an invincible alien loses no visa.
    EXPECT_EQ(run("c_AlienRegisterHit() return c_getNumberOfVisas()"), Results{"2"});
    hud->setInvincible(false);

    // Both counters start at 3 and must move together. Against the quota of 5 the cases read 3 and
    // 4 (not met), then 5 and 6 (met): going past the quota still counts as meeting it.
    hud->setAbducted(3);
    Game::getInstance()->stats.setRednecksAbducted(3);
    check({
        {"return c_checkIfQuotaMet()", {"false"}},
        {"c_AlienRegisterAbductedRedneck() return c_checkIfQuotaMet()", {"false"}},
        {"c_AlienRegisterAbductedRedneck() return c_checkIfQuotaMet()", {"true"}},
        {"c_AlienRegisterAbductedRedneck() return c_checkIfQuotaMet()", {"true"}},
    });
    EXPECT_EQ(hud->getAbducted(), 6);
    EXPECT_EQ(Game::getInstance()->stats.getRednecksAbducted(), 6);

    // A script may have taken the statistic to its largest already.
    Game::getInstance()->stats.setRednecksAbducted(2147483647);
    run("c_AlienRegisterAbductedRedneck()");
    // One more would overflow a signed int, so the statistic stays put while the HUD's own count
    // goes on from 6 to 7.
    EXPECT_EQ(Game::getInstance()->stats.getRednecksAbducted(), 2147483647);
    EXPECT_EQ(hud->getAbducted(), 7);
}

TEST_F(ScriptActorsTest, WithoutAnAlienTheAlienFunctionsChangeNothingAndReturnTheirFailureResults)
{
    // Only the global is cleared. The entity lives on, so the checks at the end can show through
    // the fixture's pointer that no call reached it.
    theAlien = nullptr;
    // The failure results differ: questions answer false, a coordinate or distance gives nil, but
    // c_RedneckGetAlienPos gives 0, 0 and logs no error, so a script cannot tell that from an
    // alien at the origin.
    check({
        {"return c_AlienIsProbing()", {"false"}, "c_AlienIsProbing: no alien\n"},
        {"c_AlienSetNoise(3)", {}, "c_AlienSetNoise: no alien\n"},
        {"c_AlienConfigureProbe(1, 2, 3)", {}, "c_AlienConfigureProbe: no alien\n"},
        {"c_AlienSetShouldUpdate(false)", {}, "c_AlienSetShouldUpdate: no alien\n"},
        {"c_AlienSetWalkSeconds(3)", {}, "c_AlienSetWalkSeconds: no alien\n"},
        {"c_AlienSetRunSeconds(3)", {}, "c_AlienSetRunSeconds: no alien\n"},
        {"c_AlienSetThresholdAnimationPercentages(1, 2, 3, 4)", {}, "no alien\n"},
        {"c_AlienSetCloneTime(3)", {}, "c_AlienSetCloneTime: no alien\n"},
        {"return c_CalculateCoordInFrontOfAlien(2)", {"nil", "nil"}, "no alien\n"},
        {"return c_EntityDistanceToAlien()", {"nil"}, "c_EntityDistanceToAlien: no alien\n"},
        {"return c_RedneckCheckHearing(5)", {"false"}, "no alien\n"},
        {"return c_RedneckCheckSight(5, 90)", {"false"}, "no alien\n"},
        {"return c_RedneckInitiateWeapon()", {"false"}, "no alien\n"},
        {"return c_RedneckGetAlienPos()", {"0", "0"}},
        {"v()", {}, "v: no alien\n"},
    });
    // The values from before the calls; the chunks asked for a noise, walk time and clone time of
    // 3.
    EXPECT_EQ(alien->getNoise(), 1.0f);
    EXPECT_EQ(alien->walkSeconds, 0.0f);
    EXPECT_EQ(alien->getClone()->duration, Clone::DEFAULT_DURATION);
    EXPECT_EQ(alien->getProbe()->getSpeed(), 0.0f);
}

TEST_F(ScriptActorsTest, TheBerserkTrackStartsOnlyFromCalmAndTheRelaxedOneOnlyBackAtZero)
{
    // A switch needs a level of exactly 0 on one side and a positive one on the other. Negative
    // levels are neither calm nor berserk: -1 to 1, 1 to -2 and -2 to 0 all switch nothing.
    struct Step {
        int next;
        MusicSwitch expected;
    };
    // From the level stored by the step before; the first starts from 0.
    const Step steps[] = {
        {2, MusicSwitch::TO_BERSERK}, {3, MusicSwitch::NONE},      {0, MusicSwitch::TO_RELAXED},
        {0, MusicSwitch::NONE},       {-1, MusicSwitch::NONE},     {1, MusicSwitch::NONE},
        {-2, MusicSwitch::NONE},      {0, MusicSwitch::NONE},      {1, MusicSwitch::TO_BERSERK},
    };
    int stored = 0;
    for (const Step& step : steps) {
        EXPECT_EQ(berserkMusicSwitch(stored, step.next), step.expected) << stored << " -> " << step.next;
        // Stored even when nothing switched, since the steps around negative levels depend on it.
        stored = step.next;
    }

    // 2.9 is cut to 2. NaN is refused with an error, and the level stays 2.
    check({{"c_SetBerzerk(2.9)", {}}, {"c_SetBerzerk(0 / 0)", {}, "is not a whole number within range\n"}});
    EXPECT_EQ(storedBerserkLevel(), 2);
    // The next level starts calm, so its first alarm switches again.
    resetBerserkLevel();
    EXPECT_EQ(storedBerserkLevel(), 0);
    EXPECT_EQ(berserkMusicSwitch(storedBerserkLevel(), 1), MusicSwitch::TO_BERSERK);
}

TEST_F(ScriptActorsTest, HearingReachesRangeTimesLoudnessPlusTheTargetsRadiusAndStopsAtWalls)
{
    // The reach is exclusive: at exactly 3 the alien is not heard.
    struct Hearing {
        const char* name;
        float distance;
        std::string chunk;
        const char* heard;
    };
    alien->setNoise(0.5f);
    // Range 5 x noise 0.5 + the alien's radius 0.5 reaches 3.
    const Hearing cases[] = {
        {"inside", 2.9f, "return c_RedneckCheckHearing(5)", "true"},
        {"at the edge", 3.0f, "return c_RedneckCheckHearing(5)", "false"},
        // By id the loudness is 1: 5 + 0.5.
        {"by id", 5.4f, withId("return c_RedneckCheckHearing(5, $id)", alien->getID()), "true"},
    };
    for (const Hearing& c : cases) {
        // The 30 degrees keep the farthest case inside the world: 5.4 straight ahead would be at z
        // = -0.4, while here it is at about (2.3, 0.3).
        placeAlien(c.distance, 30.0f);
        EXPECT_EQ(run(c.chunk), Results{c.heard}) << c.name;
    }

    placeAlien(2.0f, 0.0f);
    // Two units are well within the reach of 3, so only invisibility can make the first answer
    // false. A target named by id is heard all the same.
    alien->invisible = 1;
    EXPECT_EQ(run("return c_RedneckCheckHearing(5)"), Results{"false"});
    EXPECT_EQ(run(withId("return c_RedneckCheckHearing(5, $id)", alien->getID())), Results{"true"});
    alien->invisible = 0;

    // A wall across the line between their tiles: the redneck at (5, 5)
    // faces -z, the alien two tiles ahead.
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = true;
    EXPECT_EQ(run("return c_RedneckCheckHearing(5)"), Results{"false"});
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = false;

    // The running decoy is heard at loudness 1 where it stands.
    placeAlien(1.0f, 0.0f);
    alien->activateClone();
    // The alien itself goes to (5, 14), out of reach, so the answers below can only come from the
    // decoy left at (5, 4).
    placeAlien(9.0f, 180.0f);
    EXPECT_EQ(run("return c_RedneckCheckHearing(2.4)"), Results{"true"});
    EXPECT_EQ(run("return c_RedneckCheckHearing(0.4)"), Results{"false"});
    EXPECT_EQ(run("return c_RedneckGetAlienPos()"), (Results{"5", "4"}));
}

TEST_F(ScriptActorsTest, SightSeesInsideTheFieldOfViewUpToTheRangeAndNeverInShadow)
{
    struct Sight {
        float distance;
        float degrees;
        const char* seen;
    };
    // A field of 90 degrees is 45 to either side, hence 44 and 46. Unlike hearing, the range
    // includes its end and does not add the target's radius: with 0.5 more, 3.1 would be seen.
    const Sight cases[] = {
        {2.0f, 0.0f, "true"},    {2.0f, 44.0f, "true"},  {2.0f, -44.0f, "true"},  {2.0f, 46.0f, "false"},
        {2.0f, -46.0f, "false"}, {2.0f, 180.0f, "false"}, {3.0f, 0.0f, "true"},   {3.1f, 0.0f, "false"},
    };
    for (const Sight& c : cases) {
        placeAlien(c.distance, c.degrees);
        EXPECT_EQ(run("return c_RedneckCheckSight(3, 90)"), Results{c.seen}) << c.distance << " at " << c.degrees;
    }

    // One unit straight ahead, on tile (5, 4), is in plain view, so the roof alone decides.
    placeAlien(1.0f, 0.0f);
    World::getInstance()->getTile(5, 4)->roofHeight = 1;
    EXPECT_EQ(run("return c_RedneckCheckSight(3, 90)"), Results{"false"}) << "in shadow";
    // Put back, so that the wall is the only cause of the next refusal.
    World::getInstance()->getTile(5, 4)->roofHeight = 0;

    placeAlien(2.0f, 0.0f);
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = true;
    EXPECT_EQ(run("return c_RedneckCheckSight(3, 90)"), Results{"false"}) << "behind a wall";
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = false;

    alien->invisible = 1;
    EXPECT_EQ(run("return c_RedneckCheckSight(3, 90)"), Results{"false"});
    // As with hearing, naming the target by id passes over its invisibility.
    EXPECT_EQ(run(withId("return c_RedneckCheckSight(3, 90, $id)", alien->getID())), Results{"true"});
}

TEST_F(ScriptActorsTest, PathsAreAskedForTakenWhenTheSearchEndsWalkedAndCleared)
{
    // The first call only starts the search; true comes from a later call, once the search has
    // ended.
    EXPECT_EQ(run("return c_RedneckMakePath(8, 8)"), Results{"false"});
    PathFinder* finder = PathFinder::getInstance();
    ASSERT_TRUE(finder->isSearching());
    // This request is dropped, not queued: the path taken below still ends at (8, 8).
    EXPECT_EQ(run("return c_RedneckMakePath(2, 2)"), Results{"false"}) << "another search is running";
    while (!finder->isDone())
        finder->update(1000.0f);
    // Notes each point before asking for the next one, so the last point is included.
    const std::string walk = "local seen = {} "
                             "while true do "
                             "  local x, z = c_RedneckGetCurrentPathPoint() "
                             "  table.insert(seen, x .. ',' .. z) "
                             "  if not c_RedneckHasNextPathPoint() then break end "
                             "  c_RedneckNextPathPoint() "
                             "end "
                             "return seen[1], seen[#seen], #seen";
    EXPECT_EQ(run("return c_RedneckMakePath(8, 8)"), Results{"true"});
    // The path already held answers for any destination; a script must clear it before it can ask
    // for a new one.
    EXPECT_EQ(run("return c_RedneckMakePath(1, 1)"), Results{"true"}) << "until cleared";
    const Results walked = run(walk);
    ASSERT_EQ(walked.size(), 3u);
    // Points are tile centres: the path begins in the middle of the redneck's tile (5, 5), not at
    // the corner where it stands.
    EXPECT_EQ(walked[0], "\"5.5,5.5\"");
    EXPECT_EQ(walked[1], "\"8.5,8.5\"");

    run("c_RedneckClearPathPoints()");
    EXPECT_FALSE(finder->isDone());
    EXPECT_TRUE(redneck->getPath().empty());
    // Without a path the entity's own position stands in for the point.
    EXPECT_EQ(run("return c_RedneckGetCurrentPathPoint()"), (Results{"5", "5"}));
    EXPECT_EQ(run("return c_RedneckHasNextPathPoint()"), Results{"false"});

    // The path finder is shared: clearing ends another entity's search.
    manager->setCurrentEntity(alien);
    run("c_RedneckMakePath(1, 1)");
    ASSERT_TRUE(finder->isSearching());
    manager->setCurrentEntity(redneck);
    run("c_RedneckClearPathPoints()");
    EXPECT_FALSE(finder->isSearching());

    // Tile (3, 4) is centred at (3.5, 4.5) on tiles of size 1, at (7, 9) on
    // tiles of size 2.
    redneck->setPath({{3, 4}});
    redneck->startPath();
    EXPECT_EQ(run("return c_RedneckGetCurrentPathPoint()"), (Results{"3.5", "4.5"}));
    // The path keeps tile indices and is turned into coordinates when read, so the same path gives
    // (3 + 0.5) x 2 = 7 and (4 + 0.5) x 2 = 9.
    World::getInstance()->create(10, 10, 2.0f);
    EXPECT_EQ(run("return c_RedneckGetCurrentPathPoint()"), (Results{"7", "9"}));
}

TEST_F(ScriptActorsTest, TheWeaponIsConfiguredAndFiredOnlyAtAClearLine)
{
    Weapon* weapon = redneck->getWeapon();
    struct Configuration {
        const char* chunk;
        unsigned char kind;
    };
    // The last argument is read by Lua's truth rule, under which 0 is true: only false and nil
    // choose the bullet.
    for (const Configuration& c : {Configuration{"c_RedneckConfigureWeapon(6, 4, 0.2, 0)", Weapon::RETURNING},
                                   Configuration{"c_RedneckConfigureWeapon(6, 4, 0.2, false)", Weapon::BULLET},
                                   Configuration{"c_RedneckConfigureWeapon(6, 4, 0.2, nil)", Weapon::BULLET},
                                   Configuration{"c_RedneckConfigureWeapon(6, 4, 0.2, true)", Weapon::RETURNING}}) {
        run(c.chunk);
        EXPECT_EQ(weapon->getKind(), c.kind) << c.chunk;
        EXPECT_EQ(weapon->getSpeed(), 6.0f) << c.chunk;
        EXPECT_EQ(weapon->getRange(), 4.0f) << c.chunk;
        EXPECT_EQ(weapon->getCollisionRadius(), 0.2f) << c.chunk;
        EXPECT_EQ(weapon->getOwner(), redneck) << c.chunk;
    }
    run("c_RedneckConfigureWeapon(6, 4, 0.2, false)");

    placeAlien(2.0f, 0.0f);
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = true;
    // The second result is asked for after the first, so it shows whether the attempt has set the
    // weapon going. A blocked shot leaves it idle and ready for the next try.
    EXPECT_EQ(run("return c_RedneckInitiateWeapon(), c_RedneckCheckWeaponIdle()"), (Results{"false", "true"}));
    World::getInstance()->getTile(5, 4)->walls[0].obstructs = false;
    EXPECT_EQ(run("return c_RedneckInitiateWeapon(), c_RedneckCheckWeaponIdle()"), (Results{"true", "false"}));
}

TEST_F(ScriptActorsTest, WeaponFunctionsRefuseAnEntityThatIsNoRedneck)
{
    // Being made last, the cow is the current entity that the weapon functions find.
    auto* cow = make("COW", 4.0f, 4.0f);
    check({
        {"c_RedneckConfigureWeapon(6, 4, 0.2, 0)", {}, "c_RedneckConfigureWeapon: entity "},
        {"return c_RedneckInitiateWeapon()", {"false"}, "is not a redneck\n"},
        {"return c_RedneckCheckWeaponIdle()", {"false"}, "is not a redneck\n"},
    });
    // The refused speed of 6 has reached neither the redneck's weapon nor the cow.
    EXPECT_EQ(redneck->getWeapon()->getSpeed(), 0.0f);
    EXPECT_EQ(cow->getSpeed(), 0.0f);
    manager->setCurrentEntity(alien);
    check({{"return c_RedneckCheckWeaponIdle()", {"false"}, "is not a redneck\n"}});
}

TEST_F(ScriptActorsTest, DistanceToTheAlienIsToWhereTheEnemiesPerceiveIt)
{
    make("COW", 4.0f, 5.0f, 0.5f, 0.0f);
    // From (4, 5) to (1, 1) is 3 across and 4 along, so 5 between the centres; the radii are not
    // taken off.
    EXPECT_EQ(run("return c_EntityDistanceToAlien()"), Results{"5"});
    alien->activateClone();
    // Measured to the alien itself, the distance would now be about 6.4.
    alien->getFrame()->setOrigin(9.0f, 0.0f, 9.0f);
    EXPECT_EQ(run("return c_EntityDistanceToAlien()"), Results{"5"}) << "the decoy stayed at (1, 1)";
    EXPECT_EQ(run("return c_RedneckGetAlienPos()"), (Results{"1", "1"}));
}

}  // namespace

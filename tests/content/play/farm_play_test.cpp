// The farm played frame by frame, with the alien (and, where a sense is
// measured, a redneck) placed through the script API.
#include "FarmPlay.h"

#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "graphics/BeamUp.h"
#include "sound/SoundManager.h"
#include "world/World.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

namespace {

// A baseline with no key pressed: it separates a broken load or script from the behaviour the
// later tests provoke.
TEST_F(FarmPlay, TheLevelLoadsAndPlaysWithoutAScriptErrorAndTheRednecksWalkTheirPatrols)
{
    // Load messages and frame messages are kept in separate logs, so a failure here points at
    // loading and one after the playing at a running script.
    EXPECT_EQ(loadLog.find("<ERROR>"), std::string::npos) << loadLog;
    EXPECT_EQ(loadLog.find("error"), std::string::npos) << loadLog;
    // Stops the test at once, because the loop over startOf would pass without checking anything
    // if the map were empty.
    ASSERT_GE(startOf.size(), 5u);
    const Point alienStart = positionOf(theAlien);

    playFor(3.0);
    EXPECT_EQ(frameLog.find("<ERROR>"), std::string::npos) << frameLog;
    for (const auto& [id, start] : startOf) {
        SCOPED_TRACE("redneck " + std::to_string(id));
        const Point now = positionOf(EntityManager::getInstance()->getEntity(id));
        // This is the straight distance from the start, not the length walked, so a redneck who
        // turned back on his route would score less than he covered.
        EXPECT_GT(std::hypot(now.x - start.x, now.z - start.z), 2.0f) << "walked three seconds of its patrol";
        EXPECT_EQ(stateOf(id), "patrol");
    }
    const Point alienNow = positionOf(theAlien);
    // Compared exactly, without a tolerance, so even a tiny drift of the idle alien fails.
    EXPECT_EQ(alienNow.x, alienStart.x) << "no input, no walk";
    EXPECT_EQ(alienNow.z, alienStart.z);
    EXPECT_EQ(HudManager::getInstance()->getVisas(), 3);
    EXPECT_EQ(game->stats.getTimesSpotted(), 0);
}

// In the open, in front of the yard's patrol: spotted, hunted under the
// berserk music and shot until the third hit ends the level lost.
TEST_F(FarmPlay, AnAlienStandingInTheOpenIsHuntedAndShotUntilTheLevelIsLost)
{
    const int redneck = redneckPlacedAt(kYardRedneck);
    // Four units along x and 0.7 aside in z, about 4.06 units from the redneck's starting point.
    const Point spot = {kYardRedneck.x + 4.0f, kYardRedneck.z + 0.7f};
    // A shadow hides the alien, so a changed map that darkened this spot would otherwise show up
    // as a puzzling "not seen" below.
    ASSERT_FALSE(World::getInstance()->isShadowed(spot.x, spot.z));
    placeAlien(spot);

    // The result is read as the seconds waited, and a negative value means the limit ran out
    // before the condition held. That is why these waits are compared with 0.0.
    const double spotted = playUntil(2.0, [&] { return stateOf(redneck) == "hunt"; });
    ASSERT_GE(spotted, 0.0) << "not seen";
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), game->getBerserkMusic());
    // The Lua value comes back as text, so an unset field reads as the string "nil".
    EXPECT_NE(lua("LevelData[" + std::to_string(redneck) + "].aura"), "nil") << "a hunter wears the aura";

    HudManager* hud = HudManager::getInstance();
    // Tests for fewer than 3 rather than exactly 2, so that two hits landing between checks still
    // end the wait.
    const double firstHit = playUntil(6.0, [&] { return hud->getVisas() < 3; });
    ASSERT_GE(firstHit, 0.0) << "never hit";
    // The 12 seconds count from the first hit, not from the start of the hunt.
    const double lost = playUntil(12.0, [&] { return hud->getVisas() <= 0; });
    ASSERT_GE(lost, 0.0) << "survived";
    std::cout << "an alien standing in the open: spotted after " << spotted << " s, first hit "
              << firstHit << " s later, third hit " << lost << " s after that\n";
    const int spottedCount = game->stats.getTimesSpotted();
    EXPECT_GE(spottedCount, 1);
    // The hunt lasts many frames, so a count raised per frame would soon pass the number of
    // rednecks.
    EXPECT_LE(spottedCount, int(startOf.size())) << "counted once per redneck's episode, not per frame";

    // The order matters: the level is given a moment to begin its ending, then the ending beam is
    // finished, and after that the change to the outro is awaited.
    playFor(0.2);
    finishEndingBeam();
    ASSERT_GE(playUntil(2.0, [&] { return game->getState() == Game::OUTRO; }), 0.0);
    EXPECT_EQ(titleNow(), "Uncle Jim-Bob's Dinner!");
    EXPECT_EQ(frameLog.find("<ERROR>"), std::string::npos) << frameLog;
}

// Running the length of the open yard past its patrol, at the alien's full
// speed and noise, is not survived unhurt.
TEST_F(FarmPlay, AnAlienRunningAcrossTheOpenYardIsHit)
{
    const float speed = theAlien->getBaseSpeed();
    Point at = {kYardRedneck.x + 1.0f, kYardRedneck.z + 1.5f};
    ASSERT_FALSE(World::getInstance()->isShadowed(at.x, at.z));
    placeAlien(at);
    // Taken just before the run, so the first step does not include the time spent on setting up.
    Uint32 last = SDL_GetTicks();
    // Moves the alien by the time really passed, so its pace does not depend on the frame rate: at
    // speed 4, a gap of 20 ms moves it 0.08 units. The speed is set as well, because the position
    // is written directly instead of coming from a walk.
    const auto run = [&] {
        const Uint32 now = SDL_GetTicks();
        at.x += speed * (now - last) / 1000.0f;
        last = now;
        placeAlien(at);
        theAlien->setSpeed(speed);
    };
    HudManager* hud = HudManager::getInstance();
    // The limit is the time needed for 16 units at this speed. Reaching x 29 ends the wait too, so
    // a non-negative result alone does not prove a hit, and the visas are checked afterwards.
    const double hit = playUntil(16.0 / speed, [&] { return hud->getVisas() < 3 || at.x > 29.0f; }, run);
    std::cout << "an alien running across the yard: first hit after " << hit << " s at x " << at.x << "\n";
    EXPECT_LT(hud->getVisas(), 3) << "crossed the yard unhurt";
}

// A redneck who loses sight of the alien goes along a found path to where he
// saw it last, looks round there and takes his patrol up again.
TEST_F(FarmPlay, ARedneckWhoLosesTheAlienSearchesWhereItWasThenPatrolsAgain)
{
    const int redneck = redneckPlacedAt(kYardRedneck);
    const Point seen = {kYardRedneck.x + 4.0f, kYardRedneck.z + 0.7f};
    placeAlien(seen);
    ASSERT_GE(playUntil(2.0, [&] { return stateOf(redneck) == "hunt"; }), 0.0);
    // Jumps into the barn's shadow, which breaks the line of sight while the redneck still
    // remembers the open spot.
    placeAlien({23.0f, 14.5f});

    const std::string data = "LevelData[" + std::to_string(redneck) + "]";
    bool followedPath = false;
    // Latches the flag, since a path may be held for just a part of the search. It watches both
    // waits, as the path can appear before or after the state changes.
    const auto watch = [&] { followedPath = followedPath || lua(data + ".hasPath") == "true"; };
    ASSERT_GE(playUntil(3.0, [&] { return stateOf(redneck) == "search"; }, watch), 0.0);
    ASSERT_GE(playUntil(12.0, [&] { return lua(data + ".looking") == "true"; }, watch), 0.0);
    const Point at = positionOf(EntityManager::getInstance()->getEntity(redneck));
    // Measured from the spot where the alien was seen, not from where it hides now; a redneck who
    // knew the real position would fail here.
    EXPECT_LT(std::hypot(at.x - seen.x, at.z - seen.z), 1.0f) << "searches where the alien was seen";
    EXPECT_TRUE(followedPath);
    EXPECT_GE(playUntil(20.0, [&] { return stateOf(redneck) == "patrol"; }), 0.0);
    EXPECT_EQ(lua("PathHolder"), "nil") << "the path finder is free again";
    // In Lua, next gives nil for an empty table, so this says that nobody is left hunting.
    EXPECT_EQ(lua("next(Hunters)"), "nil");
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), game->getRelaxedMusic());
}

// Shadows hide the alien from a redneck who walks straight at it; the lit
// spot beside the same patrol is the control.
TEST_F(FarmPlay, AnAlienInAWallsShadowOrUnderARoofIsNotSeen)
{
    // The first two cases share the redneck's start and differ in the alien's place, so the shadow
    // is what decides between them.
    const struct {
        const char* where;
        Point redneck;
        Point alien;
        bool shadowed;
    } cases[] = {
        {"the yard in front of the barn, lit", kBarnSideRedneck, {22.0f, 12.6f}, false},
        {"the barn's shadow on the yard", kBarnSideRedneck, {23.0f, 14.5f}, true},
        {"under the barn's roof", kInBarnRedneck, {24.5f, 17.2f}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        // The first case uses the level the fixture has loaded, and later ones start afresh.
        // Comparing addresses works because the loop binds by reference; a copy would not match
        // the array element.
        if (&c != &cases[0])
            replay();
        ASSERT_EQ(World::getInstance()->isShadowed(c.alien.x, c.alien.z), c.shadowed);
        const int redneck = redneckPlacedAt(c.redneck);
        placeAlien(c.alien);
        const double seen = playUntil(3.0, [&] { return stateOf(redneck) == "hunt"; });
        // For a shadowed spot the wait is expected to run its full 3 seconds and come back
        // negative.
        EXPECT_EQ(seen >= 0.0, !c.shadowed);
        if (c.shadowed) {
            // Asks about the whole level, since another redneck might have noticed the alien
            // instead of the one placed here.
            EXPECT_FALSE(anyoneHunts());
            EXPECT_EQ(game->stats.getTimesSpotted(), 0);
        }
    }
}

// The two ways to win: the decoy draws the hunt and the shots while the
// alien hides, and from a shadow the alien takes a passing redneck unseen.
TEST_F(FarmPlay, TheDecoyDrawsTheHuntWhileTheAlienHidesInShadow)
{
    const int redneck = redneckPlacedAt(kYardRedneck);
    const Point hide = {23.0f, 14.5f};
    ASSERT_TRUE(World::getInstance()->isShadowed(hide.x, hide.z));
    placeAlien({kYardRedneck.x + 4.0f, kYardRedneck.z + 0.7f});
    // The clone is activated while the alien still stands in the open, and the alien moves into
    // the shadow afterwards. Hiding first would leave nothing in the redneck's view to draw him.
    theAlien->activateClone();
    placeAlien(hide);
    ASSERT_TRUE(theAlien->isCloneActive());
    EXPECT_GE(playUntil(2.0, [&] { return stateOf(redneck) == "hunt"; }), 0.0) << "the decoy is not hunted";
    playFor(4.0);
    // Four more seconds of hunting with the visas still at 3 shows that the shots did not reach
    // the alien.
    EXPECT_EQ(HudManager::getInstance()->getVisas(), 3);
}

// The alien stays in one place and lets the patrol come to it, turning towards the redneck and
// probing when he is near.
TEST_F(FarmPlay, FromTheBarnsShadowTheAlienTakesAPassingRedneckUnseen)
{
    const int redneck = redneckPlacedAt(kBarnSideRedneck);
    const Point hide = {23.0f, 14.5f};
    ASSERT_TRUE(World::getInstance()->isShadowed(hide.x, hide.z));
    placeAlien(hide);
    bool huntedBeforeTaken = false;
    // Run during the wait. It remembers a hunt even if it ends again, and leaves the alien's aim
    // alone once a probe is under way. The null check covers a redneck who has already left the
    // level.
    const auto ambush = [&] {
        huntedBeforeTaken = huntedBeforeTaken || stateOf(redneck) == "hunt";
        Entity* target = EntityManager::getInstance()->getEntity(redneck);
        if (!target || theAlien->isProbing())
            return;
        const Point at = positionOf(target);
        faceAlien(at);
        // Presses the key within 2.5 units and releases it outside that range, so the probe is not
        // fired at a redneck still too far off.
        hold(SDLK_a, std::hypot(at.x - hide.x, at.z - hide.z) < 2.5f);
    };
    HudManager* hud = HudManager::getInstance();
    EXPECT_GE(playUntil(10.0, [&] { return hud->getAbducted() == 1; }, ambush), 0.0);
    // The early return in the lambda leaves the key as it last was, so it is released here.
    hold(SDLK_a, false);
    EXPECT_FALSE(huntedBeforeTaken);
    EXPECT_EQ(game->stats.getTimesSpotted(), 0);
    EXPECT_EQ(hud->getVisas(), 3);
}

// A redneck held walking away from a walking alien: boards carry the steps
// farther than the yard's earth.
TEST_F(FarmPlay, AWalkingAlienBehindARedneckIsHeardFartherOnBoardsThanOnEarth)
{
    // Boards and earth are compared at the same 4 units; the third case, at 2 units, shows that
    // earth muffles the steps without silencing them.
    const struct {
        const char* floor;
        Point redneckStart;
        Point redneckHeld;
        float behind;
        bool heard;
    } cases[] = {
        {"barn boards", kInBarnRedneck, {25.5f, 17.0f}, 4.0f, true},
        {"yard earth", kYardRedneck, {24.0f, 10.8f}, 4.0f, false},
        {"yard earth", kYardRedneck, {24.0f, 10.8f}, 2.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.floor) + ", " + std::to_string(c.behind) + " behind");
        if (&c != &cases[0])
            replay();
        const int redneck = redneckPlacedAt(c.redneckStart);
        // Behind means towards lower x: held at x 24.0 with a gap of 2.0, the alien stands at x
        // 22.0.
        const Point alien = {c.redneckHeld.x - c.behind, c.redneckHeld.z};
        // The key makes the alien really walk and so make noise, while holdBoth puts both back in
        // place to keep the gap constant.
        hold(SDLK_UP, true);
        const auto holdBoth = [&] {
            place(redneck, c.redneckHeld);
            placeAlien(alien);
        };
        holdBoth();
        const double heard = playUntil(2.0, [&] { return lua("LevelData[" + std::to_string(redneck) + "].heard") == "true"; },
                                       holdBoth);
        hold(SDLK_UP, false);
        // Read after the key is released but before another frame is played, so this is still the
        // speed of the walk.
        EXPECT_GT(theAlien->getSpeed(), 0.0f) << "the alien walks";
        EXPECT_LT(theAlien->getSpeed(), theAlien->getBaseSpeed()) << "and does not run";
        EXPECT_EQ(heard >= 0.0, c.heard);
    }
}

// The probe fired at a redneck takes him: counted once on the HUD and in the
// statistics, and he leaves the level once his effect is over.
TEST_F(FarmPlay, TheProbeAbductsARedneckOnceAndHeLeavesTheLevel)
{
    const int redneck = redneckPlacedAt(kYardRedneck);
    const Point at = positionOf(EntityManager::getInstance()->getEntity(redneck));
    placeAlien({at.x + 1.5f, at.z});
    faceAlien(at);
    hold(SDLK_a, true);
    HudManager* hud = HudManager::getInstance();
    const double taken = playUntil(2.0, [&] { return hud->getAbducted() == 1; });
    // Released at once, so that a held key cannot start a second probe and spoil the counts of
    // one.
    hold(SDLK_a, false);
    ASSERT_GE(taken, 0.0);
    EXPECT_EQ(stateOf(redneck), "abducted");
    EXPECT_EQ(game->stats.getRednecksAbducted(), 1);

    const std::string effect = lua("LevelData[" + std::to_string(redneck) + "].effect");
    // Must stop the test here, because std::stoi throws on the text "nil".
    ASSERT_NE(effect, "nil");
    auto* particle = static_cast<EntityParticle*>(EntityManager::getInstance()->getEntity(std::stoi(effect)));
    ASSERT_NE(particle, nullptr);
    // Moves the start of the timer back instead of waiting: a duration of 3 seconds shifts it by
    // 4000 ms, so the beam counts as over. Another kind of effect is left to run its own time.
    if (auto* beam = dynamic_cast<BeamUp*>(particle->getEffect()))
        beam->timer.start -= static_cast<Uint32>(beam->duration * 1000) + 1000;
    const double gone = playUntil(8.0, [&] { return EntityManager::getInstance()->getEntity(redneck) == nullptr; });
    ASSERT_GE(gone, 0.0) << "still in the level";
    // Looked up again by id, because the particle pointer may no longer be valid once the entity
    // is gone.
    EXPECT_EQ(EntityManager::getInstance()->getEntity(std::stoi(effect)), nullptr) << "his effect went with him";
    EXPECT_EQ(hud->getAbducted(), 1);
    EXPECT_EQ(game->stats.getRednecksAbducted(), 1);
    EXPECT_EQ(frameLog.find("<ERROR>"), std::string::npos) << frameLog;
}

// A probed cow counts as cattle, not as an abducted redneck, and leaves the
// level once its blood splat has burst.
TEST_F(FarmPlay, AProbedCowCountsAsCattleAndLeavesTheLevel)
{
    const auto& cows = ofType(Entity::Type::COW);
    ASSERT_FALSE(cows.empty());
    // The id is kept rather than the entity pointer, so the cow can still be asked for after it
    // has been removed.
    const int cow = cows.begin()->first;
    const Point at = positionOf(cows.begin()->second);
    placeAlien({at.x - 1.5f, at.z});
    faceAlien(at);
    hold(SDLK_a, true);
    const double taken = playUntil(2.0, [&] { return game->stats.getCattleMutilated() > 0; });
    hold(SDLK_a, false);
    ASSERT_GE(taken, 0.0);
    const double gone = playUntil(8.0, [&] { return EntityManager::getInstance()->getEntity(cow) == nullptr; });
    ASSERT_GE(gone, 0.0) << "still in the level";
    EXPECT_EQ(game->stats.getCattleMutilated(), 1);
    EXPECT_EQ(HudManager::getInstance()->getAbducted(), 0);
    EXPECT_EQ(game->stats.getRednecksAbducted(), 0);
    EXPECT_TRUE(ofType(Entity::Type::PARTICLE).empty()) << "the splat went with the cow";
    EXPECT_EQ(frameLog.find("<ERROR>"), std::string::npos) << frameLog;
}

// The alien, kept from losing, probes one redneck after another; the fifth
// ends the level won.
TEST_F(FarmPlay, FiveAbductionsEndTheLevelWon)
{
    lua("i()");
    ASSERT_TRUE(HudManager::getInstance()->isInvincible());
    HudManager* hud = HudManager::getInstance();
    for (int taken = 0; taken < 5; ++taken) {
        SCOPED_TRACE("abduction " + std::to_string(taken + 1));
        int target = -1;
        // Takes the first redneck not yet abducted. Those already taken can remain in the level
        // while their effect plays, so they have to be skipped.
        for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK))
            if (stateOf(id) != "abducted") {
                target = id;
                break;
            }
        ASSERT_NE(target, -1);
        // Follows the walking target by placing the alien 1.2 units beside him again and again,
        // but holds still during a probe so as not to disturb it.
        const auto probeTarget = [&] {
            if (theAlien->isProbing())
                return;
            const Point at = positionOf(EntityManager::getInstance()->getEntity(target));
            placeAlien({at.x - 1.2f, at.z});
            faceAlien(at);
        };
        hold(SDLK_a, true);
        probeTarget();
        EXPECT_GE(playUntil(3.0, [&] { return hud->getAbducted() == taken + 1; }, probeTarget), 0.0);
        hold(SDLK_a, false);
        // Lets the current probe finish first; otherwise probeTarget would return early and the
        // alien would not move to the next redneck. The result is not checked, as the next round
        // would show a failure.
        playUntil(2.0, [] { return !theAlien->isProbing(); });
    }
    playFor(0.2);
    finishEndingBeam();
    ASSERT_GE(playUntil(2.0, [&] { return game->getState() == Game::OUTRO; }), 0.0);
    EXPECT_EQ(game->stats.getRednecksAbducted(), 5);
    const std::string title = titleNow();
    // The exact title depends on how long the play took, so the test rules out these titles
    // instead of expecting one.
    for (const char* share : {"Uncle Jim-Bob's Dinner!", "Starship Swabbie!", "Tourist!", "Weekly World News Feature!",
                              "Human Huntsman!"})
        EXPECT_NE(title, share) << "a full score ranks by time";
}

// What a level's scripts keep is dropped with the level: the second play
// starts with every redneck on patrol and the path finder free.
TEST_F(FarmPlay, ASecondPlayStartsAsTheFirstDid)
{
    const int redneck = redneckPlacedAt(kYardRedneck);
    placeAlien({kYardRedneck.x + 4.0f, kYardRedneck.z + 0.7f});
    // The hunt fills the scripts' tables, so that the checks for emptiness below have something to
    // prove.
    ASSERT_GE(playUntil(2.0, [&] { return stateOf(redneck) == "hunt"; }), 0.0);

    // Escape is held while the outro is handled once, which leads to the menu without sitting
    // through the outro.
    hold(SDLK_ESCAPE, true);
    game->setState(Game::OUTRO);
    game->handleState(kFarm);
    hold(SDLK_ESCAPE, false);
    ASSERT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(lua("next(LevelData)"), "nil");
    EXPECT_EQ(lua("next(Hunters)"), "nil");
    EXPECT_EQ(lua("PathHolder"), "nil");

    loadLevel();
    // The first play was left in the middle of a hunt, so this also shows that its berserk music
    // did not carry over.
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(), game->getRelaxedMusic());
    playFor(1.0);
    for (const auto& [id, start] : startOf)
        EXPECT_EQ(stateOf(id), "patrol") << "redneck " << id;
    EXPECT_EQ(game->stats.getTimesSpotted(), 0);
}

}  // namespace

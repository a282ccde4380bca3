// The alien: its probe and decoy and its place in the manager, the walk from the
// movement input, noise and gait, what hides it from the camera, the
// abilities paid from probe power, and the decoy standing in for it.
#include "AlienFixture.h"

#include "entities/Clone.h"
#include "entities/ForceWall.h"
#include "entities/Weapon.h"
#include "game/HudManager.h"
#include "graphics/Camera.h"
#include "sound/SoundManager.h"
#include "support/GuardedChunks.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>


#include <cmath>
#include <cstdint>
#include <string>

namespace {

// Follows the chain from the alien's newest link and gives 0 when no wall was ever started. A wall
// that has stopped still counts: in the ability run below the count stays at 1 after the first
// wall ends and goes to 2 with the next one.
int wallsInChain(const Alien& alien)
{
    int count = 0;
    for (const ForceWall* wall = alien.forceWall; wall; wall = wall->getNext())
        ++count;
    return count;
}

// Returns a reference into the live world, so a test changes the floor, walls or roof in place and
// the alien sees it on its next call. The pointer from getTile is dereferenced unchecked, so x and
// y must name a tile of the grid.
Tile& tileAt(int x, int y)
{
    return *World::getInstance()->getTile(x, y);
}

// Two seconds of 16-bit mono silence: long enough to be still playing when
// a test that runs on the hand-driven clock looks.
std::string silentWav()
{
    // Writes the lowest byte first, as WAV headers need it: le(22050, 4) gives the bytes 22 56 00
    // 00 in hexadecimal, since 22050 is 0x5622.
    const auto le = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xFF);
        return out;
    };
    const std::uint32_t rate = 22050;
    // Two seconds at 22050 samples of 2 bytes each: 88200 bytes.
    const std::uint32_t dataBytes = 2 * rate * 2;
    // The RIFF size counts everything after its own field, which is 36 bytes of header plus the
    // samples, here 88236. The format chunk then says PCM, one channel, 22050 samples and 44100
    // bytes a second, 2 bytes per sample frame and 16 bits. These values must agree with the data
    // size, or a reader takes the length wrongly.
    return "RIFF" + le(36 + dataBytes, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(rate, 4) +
           le(rate * 2, 4) + le(2, 2) + le(16, 2) + "data" + le(dataBytes, 4) + std::string(dataBytes, '\0');
}

// How many sources play now; OpenAL names its sources with small numbers.
int soundsPlaying()
{
    // The result is only useful as a difference: callers take a count before they start and
    // subtract it, so sources that already play do not disturb the test.
    int playing = 0;
    for (unsigned int source = 1; source < 64; ++source)
        playing += SoundManager::getInstance()->isPlaying(source) ? 1 : 0;
    return playing;
}

// Creating one alien uses three ids in a row: with the probe at n, the decoy has n + 1 and the
// alien n + 2. Both helpers are also registered with the manager, so they can be looked up, and
// removed, on their own.
TEST_F(AlienTest, TheProbeAndTheDecoyTakeTheTwoIdsBeforeTheAlien)
{
    Weapon* probe = alien->getProbe();
    Clone* clone = alien->getClone();
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(probe->getType(), &Entity::Type::PROBE);
    EXPECT_EQ(clone->getType(), &Entity::Type::CLONE);
    EXPECT_EQ(probe->getID() + 1, clone->getID());
    EXPECT_EQ(clone->getID() + 1, alien->getID());
    EXPECT_EQ(manager->getEntity(probe->getID()), probe);
    EXPECT_EQ(manager->getEntity(clone->getID()), clone);

    // The manager may let the decoy go first; the alien forgets it.
    manager->removeAndDeleteLater(clone);
    // The checks come after the flush, because the removal before it is only queued. From here on
    // the clone pointer must not be used, except that the alien is asked whether it has dropped
    // its own copy.
    manager->flushPendingRemovals();
    EXPECT_EQ(alien->getClone(), nullptr);
    EXPECT_FALSE(alien->isCloneActive());
    // With no decoy left, even a caller that accepts the decoy is given the alien's own frame, not
    // null.
    EXPECT_EQ(alien->getPerceivedFrame(true), alien->getFrame());
}

// Covers both ways out of the manager: the queued removal of a single entity and the deletion of
// all of them at once. Each must reset the global pointer, or its readers would follow it to a
// deleted alien.
TEST_F(AlienTest, TheAlienPointerIsClearedWhenTheManagerLetsTheAlienGo)
{
    manager->removeAndDeleteLater(alien);
    manager->flushPendingRemovals();
    EXPECT_EQ(theAlien, nullptr);

    // The first alien is gone by now, so the second way out needs a new one.
    theAlien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    manager->deleteAllEntities();
    EXPECT_EQ(theAlien, nullptr);
}

TEST_F(AlienTest, TheAlienDeletesItsForceWallsWithItself)
{
    // Each press of USE followed by an empty frame adds one wall, since a wall starts on a new
    // press. No switch is needed, as a new alien already has the wall ability chosen. The lambda
    // reads the fixture's alien member when it runs, so that member must point to a living alien
    // before each call.
    const auto alienWithWalls = [this] {
        for (int wall = 0; wall < 6; ++wall) {
            frame({USE});
            frame({});
        }
        // A failed ASSERT leaves only the lambda, so the alien would then not be deleted and the
        // byte count after it would mean nothing.
        ASSERT_EQ(wallsInChain(*alien), 6);
        manager->deleteAllEntities();
    };
    // Once first, so that whatever the run keeps for good is made already.
    alienWithWalls();
    const long long before = liveGuardedBytes();
    // The first run deleted the previous alien, so both the fixture's pointer and the global one
    // are set to the new one before the lambda runs again.
    alien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    theAlien = alien;
    alienWithWalls();
    // The limit is the size of one wall: a single wall left behind already reaches it, while
    // smaller differences between the two runs are let through.
    EXPECT_LT(liveGuardedBytes(), before + static_cast<long long>(sizeof(ForceWall))) << "the walls of the deleted alien are still allocated";
}

// Each case walks from (5.5, 5.5) for 0.1 s at base speed 2.
TEST_F(AlienTest, TheInputWalksTheAlienRelativeToTheCameraAndFacesItWhereItGoes)
{
    // The speed factor is the length of the input divided by 32768 and cut at 1. One key gives
    // 32000 / 32768 = 0.9765625, two keys would give about 1.38 and so give 1. Negative y means
    // forward. The camera that looks down has a forward vector with a horizontal part of only 0.8,
    // yet the walk expected is a full unit, so the vertical part is dropped and the rest
    // normalised.
    const struct {
        const char* what;
        float x, y;
        float cameraForward[3];
        float dx, dz;  // the unit direction of the walk
        float speedFactor;
    } cases[] = {
        {"up key: where the camera looks", 0, -32000, {0, 0, -1}, 0, -1, 0.9765625f},
        {"right key: the camera's right", 32000, 0, {0, 0, -1}, 1, 0, 0.9765625f},
        {"two keys: full speed on the diagonal", 32000, -32000, {0, 0, -1}, 0.70710678f, -0.70710678f, 1.0f},
        {"down key, camera along +x looking down", 0, 32000, {0.8f, -0.6f, 0}, -1, 0, 0.9765625f},
        {"full left stick, camera along +x", -32768, 0, {1, 0, 0}, 0, -1, 1.0f},
        {"5000 on one axis is outside the dead zone", 0, 5000, {0, 0, -1}, 0, 1, 5000.0f / 32768.0f},
    };
    Camera* camera = Camera::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < 3; ++i)
            camera->forward[i] = c.cameraForward[i];
        // Stops the walk left by the previous case, so that it cannot carry over into this one
        // once the origin is set.
        alien->handleMovement(0.0f, 0.0f);
        alien->getFrame()->setOrigin(5.5f, 0.0f, 5.5f);

        // No time has passed on the clock since the stop, so this call starts the walk without
        // covering ground. The whole expected distance belongs to the 100 ms before the second
        // call.
        alien->handleMovement(c.x, c.y);
        advanceClock(100);
        alien->handleMovement(c.x, c.y);

        const float* forward = alien->getFrame()->getForward();
        EXPECT_NEAR(forward[0], c.dx, 1e-5f);
        EXPECT_NEAR(forward[1], 0.0f, 1e-5f);
        EXPECT_NEAR(forward[2], c.dz, 1e-5f);
        EXPECT_NEAR(alien->getSpeed(), c.speedFactor * 2.0f, 1e-5f);
        // For the up key this is 0.1 * 0.9765625 * 2 = 0.1953125, so the alien ends at z =
        // 5.3046875.
        const float step = 0.1f * c.speedFactor * 2.0f;
        const float* origin = alien->getFrame()->getOrigin();
        EXPECT_NEAR(origin[0], 5.5f + c.dx * step, 1e-4f);
        EXPECT_NEAR(origin[2], 5.5f + c.dz * step, 1e-4f);
    }
}

// The dead zone is judged on each axis by itself: 4999 on both axes is a vector about 7070 long
// and still counts as no input, while 5000 on one axis already walks in the test above.
TEST_F(AlienTest, InsideTheDeadZoneTheAlienStopsWithNoVelocityLeft)
{
    alien->handleMovement(32000.0f, 0.0f);
    advanceClock(100);
    alien->handleMovement(32000.0f, 0.0f);
    ASSERT_GT(alien->getVelocityMagnitude(), 0.0f);

    // The coordinates are copied because the frame is live and would show any later movement on
    // both sides of the comparison.
    const float origin[3] = {alien->getFrame()->origin[0], 0.0f, alien->getFrame()->origin[2]};
    // The first round is the call that stops the walk, the second one an ordinary frame at rest.
    // Neither may move the alien, though 100 ms pass before each.
    for (int i = 0; i < 2; ++i) {
        advanceClock(100);
        alien->handleMovement(4999.0f, -4999.0f);
    }
    EXPECT_FLOAT_EQ(alien->getFrame()->origin[0], origin[0]);
    EXPECT_FLOAT_EQ(alien->getFrame()->origin[2], origin[2]);
    EXPECT_FLOAT_EQ(alien->getFrame()->forward[0], 1.0f) << "a stop does not turn the alien";
    EXPECT_EQ(alien->getSpeed(), 0.0f);
    const float* velocity = alien->getVelocity();
    EXPECT_EQ(velocity[0], 0.0f);
    EXPECT_EQ(velocity[2], 0.0f);
}

// Each start lies 0.1 from an edge and the step would be about 0.195, so the alien would end near
// -0.095 or 10.095. The step is refused as a whole: the coordinate stays at 0.1 or 9.9 and is not
// moved up to the border line. The facing is still updated.
TEST_F(AlienTest, AtTheLevelsEdgeTheAlienTurnsButStaysInside)
{
    const struct {
        float startX, startZ;
        float x, y;
        float dx, dz;
    } cases[] = {
        {0.1f, 5.0f, -32000, 0, -1, 0},
        {9.9f, 5.0f, 32000, 0, 1, 0},
        {5.0f, 0.1f, 0, -32000, 0, -1},
        {5.0f, 9.9f, 0, 32000, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.startX << ", " << c.startZ);
        alien->handleMovement(0.0f, 0.0f);
        alien->getFrame()->setOrigin(c.startX, 0.0f, c.startZ);
        alien->handleMovement(c.x, c.y);
        advanceClock(100);
        alien->handleMovement(c.x, c.y);
        EXPECT_FLOAT_EQ(alien->getFrame()->origin[0], c.startX);
        EXPECT_FLOAT_EQ(alien->getFrame()->origin[2], c.startZ);
        EXPECT_NEAR(alien->getFrame()->forward[0], c.dx, 1e-5f);
        EXPECT_NEAR(alien->getFrame()->forward[2], c.dz, 1e-5f);
    }
}

// Silence means standing, noise below the amplification walking, and noise equal to it or above
// running: on amplification 2 a noise of 1 walks and 2.5 runs. The tile type picks between the
// plain and the wooden footstep.
TEST_F(AlienTest, NoiseAgainstTheFloorsAmplificationPicksTheGaitAndTheFootstep)
{
    Tile& tile = tileAt(5, 5);
    const std::string unsetLine = "no sound amplification set";
    // The rows depend on their order, because one alien goes through all of them. The footstep of
    // a standing alien is the one left by the row before, which is why the last row expects the
    // wooden sound on a type 1 tile, and the message appears only in the first unset row of each
    // type.
    const struct {
        int tileType;
        float amplification;
        float noise;
        int gait;
        const char* footstep;
        bool logged;
    } steps[] = {
        {1, 1.0f, 0.5f, Alien::GAIT_WALK, "footstepwalk.wav", false},
        {1, 1.0f, 0.0f, Alien::GAIT_STAND, "footstepwalk.wav", false},  // the sound stays
        {1, 1.0f, 1.0f, Alien::GAIT_RUN, "footsteprun.wav", false},
        {5, 2.0f, 1.0f, Alien::GAIT_WALK, "walkwood.wav", false},
        {5, 2.0f, 2.5f, Alien::GAIT_RUN, "runwood.wav", false},
        // An unset amplification counts as 1, and says so once per tile
        // type, however often the script sets the noise.
        {1, 0.0f, 0.5f, Alien::GAIT_WALK, "footstepwalk.wav", true},
        {1, -1.0f, 1.0f, Alien::GAIT_RUN, "footsteprun.wav", false},
        {1, 0.0f, 0.5f, Alien::GAIT_WALK, "footstepwalk.wav", false},
        {5, -1.0f, 1.0f, Alien::GAIT_RUN, "runwood.wav", true},
        {5, -1.0f, 0.5f, Alien::GAIT_WALK, "walkwood.wav", false},
        {1, 0.0f, 0.0f, Alien::GAIT_STAND, "walkwood.wav", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "type " << s.tileType << ", amplification " << s.amplification
                                        << ", noise " << s.noise);
        tile.type = s.tileType;
        tile.amplification = s.amplification;
        // The tile is changed before this call, since setNoise works out the gait from the floor
        // under the alien at that moment.
        const std::string log = logOf([&] { alien->setNoise(s.noise); });
        EXPECT_EQ(alien->getNoise(), s.noise);
        EXPECT_EQ(alien->getGait(), s.gait);
        EXPECT_EQ(alien->getFootstepSound(), s.footstep);
        EXPECT_EQ(log.find(unsetLine) != std::string::npos, s.logged) << log;
    }

    // With x = -3 there is no tile under the alien. The noise is stored all the same, but the gait
    // keeps the standing value of the last row, where 0.5 on an ordinary floor would have meant
    // walking.
    alien->getFrame()->setOrigin(-3.0f, 0.0f, 5.0f);
    alien->setNoise(0.5f);
    EXPECT_EQ(alien->getNoise(), 0.5f);
    EXPECT_EQ(alien->getGait(), Alien::GAIT_STAND) << "off the grid the gait stays";
}

// A walk cycle of 0.8 s with its steps at 0 and half-way: a step when the
// walk starts, one 0.4 s on, the next when a new cycle begins; none while
// standing, whether stopped by the input or by a silent noise.
TEST_F(AlienTest, FootstepsSoundAtTheStepPointsOfEachCycleWhileTheAlienWalks)
{
    // The file has to be in place before loadSound looks for it. A result of 0 means that loading
    // failed, and then no step could be counted.
    tree.write("Game/Assets/Sounds/footstepwalk.wav", silentWav());
    ASSERT_NE(SoundManager::getInstance()->loadSound("footstepwalk.wav"), 0u);
    alien->walkSeconds = 0.8f;
    alien->walkThreshold1 = 0.0f;
    alien->walkThreshold2 = 0.5f;
    tileAt(5, 5).amplification = 1.0f;
    alien->setNoise(0.5f);
    const int before = soundsPlaying();

    // The steps column is the running total. The first frame starts the walk and gives step 1.
    // After 0.2 s nothing is due, 0.45 s is past the half-way point at 0.8 * 0.5 = 0.4 s, 0.75 s
    // adds nothing, and 0.85 s is in the next cycle, which gives step 3. The last two frames have
    // no input and add none.
    const struct {
        std::uint32_t milliseconds;
        float y;
        int steps;
    } frames[] = {
        {1000, -32000, 1}, {200, -32000, 1}, {250, -32000, 2}, {300, -32000, 2},
        {100, -32000, 3},  {100, 0, 3},      {1000, 0, 3},
    };
    for (const auto& f : frames) {
        advanceClock(f.milliseconds);
        // Puts the alien back over tile (5, 5), whose amplification was set above, as a frame of a
        // whole second would otherwise take it to other tiles.
        alien->getFrame()->setOrigin(5.5f, 0.0f, 5.5f);
        alien->handleMovement(0.0f, f.y);
        EXPECT_EQ(soundsPlaying() - before, f.steps);
    }
    // Here the input still says forward for a full second, so only the standing gait can be what
    // keeps the count at 3.
    alien->setNoise(0.0f);
    advanceClock(1000);
    alien->handleMovement(0.0f, -32000.0f);
    EXPECT_EQ(soundsPlaying() - before, 3);
}

// setShouldUpdate(false) cuts off just the walk. The same frames hold UP, USE and PROBE, so the
// unchanged position and the active wall and probe are seen together.
TEST_F(AlienTest, WithoutInputFollowingTheAlienStandsButItsAbilitiesAndProbeRun)
{
    alien->getProbe()->configure(alien, 3.0f, 1.0f, true);
    alien->setShouldUpdate(false);
    frame({UP, USE, PROBE});
    frame({UP, USE, PROBE}, 100);
    EXPECT_FLOAT_EQ(alien->getFrame()->origin[2], 5.5f);
    EXPECT_TRUE(alien->isWallActive());
    EXPECT_TRUE(alien->isProbing());

    // Up leads toward smaller z, so a z below 5.5 shows that the input is followed again.
    alien->setShouldUpdate(true);
    frame({UP}, 100);
    frame({UP}, 100);
    EXPECT_LT(alien->getFrame()->origin[2], 5.5f);
}

// The camera stands 3 behind the alien, at z = 6.5, so the line of sight runs over the tiles (5,
// 3) to (5, 6). The flag is worked out in each frame, so every change to a tile is followed by a
// frame before it is checked.
TEST_F(AlienTest, ARoofOrAWallBetweenItAndTheCameraHidesTheAlien)
{
    Camera* camera = Camera::getInstance();
    camera->setOffsets(0.0f, 2.0f, 3.0f);
    alien->getFrame()->setOrigin(5.5f, 0.0f, 3.5f);
    frame({});
    ASSERT_EQ(World::getInstance()->toGridCoordinate(camera->origin[2]), 6) << "the camera stands 3 tiles behind";
    EXPECT_EQ(alien->hiddenFromCamera, 0);

    // This tile lies between the two, so its obstructing wall cuts the line of sight.
    tileAt(5, 4).walls[2].obstructs = true;
    frame({});
    EXPECT_EQ(alien->hiddenFromCamera, 1);

    // The wall is opened again first, so that the roof over the alien's own tile is the only thing
    // left that can hide it.
    tileAt(5, 4).walls[2].obstructs = false;
    tileAt(5, 3).roofHeight = 2;
    frame({});
    EXPECT_EQ(alien->hiddenFromCamera, 1) << "a roof hides whatever the line of sight";

    tileAt(5, 3).roofHeight = 0;
    frame({});
    EXPECT_EQ(alien->hiddenFromCamera, 0);

    // On the level's border line the flag is not worked out again.
    alien->hiddenFromCamera = 1;
    // Neither roof nor wall is left here, so a new calculation could have turned the flag to 0.
    // The 1 set by hand stays only because x = 0 is skipped.
    alien->getFrame()->setOrigin(0.0f, 0.0f, 3.5f);
    frame({});
    EXPECT_EQ(alien->hiddenFromCamera, 1);
}

// One run through the abilities, frame by frame. Probe power regains 0.1 in
// every frame before it is spent, and every threshold is compared with the
// power cut to a whole number. The decoy lasts 5 s, so it runs on from its
// second start to the end.
TEST_F(AlienTest, TheAbilitiesArePaidFromProbePowerFrameByFrame)
{
    enum Held { NONE, USING, SWITCHING };
    // A marker outside the range of real powers, so it cannot be mistaken for a power to set, not
    // even for 0.
    const float KEEP = -1.0f;
    // The rows build on each other, so moving or removing one changes those after it. The decoy
    // row is 60.3 + 0.1 - 50 = 10.4. The hole costs 20 a second: 500 ms are still paid for, 600
    // more make 1.1 s and end it. A running wall takes 0.5 a frame, so 30.1 + 0.1 - 0.5 = 29.7.
    // The switch goes 3, 1, 2, 3 and acts once per press, so a row with another input must stand
    // between two switches.
    const struct {
        const char* what;
        float setPower;  // before the frame; KEEP leaves it
        Held held;
        std::uint32_t milliseconds;
        float power;
        int ability;
        bool hole, wall, collides, decoy;
        int walls;
    } frames[] = {
        {"regain stops at 100", 100, NONE, 0, 100, 3, false, false, true, false, 0},
        {"the switch goes from 3 to 1", 60, SWITCHING, 0, 60.1f, 1, false, false, true, false, 0},
        {"holding the switch changes nothing more", KEEP, SWITCHING, 0, 60.2f, 1, false, false, true, false, 0},
        {"released", KEEP, NONE, 0, 60.3f, 1, false, false, true, false, 0},
        {"the decoy pays 50", KEEP, USING, 0, 10.4f, 1, false, false, true, true, 0},
        {"a running decoy is not paid again", 100, USING, 0, 100, 1, false, false, true, true, 0},
        {"too little while it runs: nothing", 30, USING, 0, 30.1f, 1, false, false, true, true, 0},
        {"once expired it starts and pays again", 99.9f, USING, 5000, 50, 1, false, false, true, true, 0},
        {"to the hole", KEEP, SWITCHING, 0, 50.1f, 2, false, false, true, true, 0},
        {"19.9 is 19: the hole refuses", 19.8f, USING, 0, 19.9f, 2, false, false, true, true, 0},
        {"20 pays for a second through walls", 20, USING, 0, 0.1f, 2, true, false, false, true, 0},
        {"released: walls stop it again, the second stays paid", KEEP, NONE, 0, 0.2f, 2, true, false, true, true, 0},
        {"held again within the second: free", KEEP, USING, 500, 0.3f, 2, true, false, false, true, 0},
        {"the second has run out: ends without paying", KEEP, USING, 600, 0.4f, 2, false, false, false, true, 0},
        {"too little to pay on: still through walls", KEEP, USING, 0, 0.5f, 2, false, false, false, true, 0},
        {"enough: the next second is paid", 50, USING, 0, 30.1f, 2, true, false, false, true, 0},
        {"to the wall", KEEP, SWITCHING, 0, 30.2f, 3, true, false, true, true, 0},
        {"29 cannot start a wall", 29.8f, USING, 0, 29.9f, 3, true, false, true, true, 0},
        {"30 starts one for nothing", 30, USING, 0, 30.1f, 3, true, true, true, true, 1},
        {"every frame drawn costs 0.5", KEEP, USING, 0, 29.7f, 3, true, true, true, true, 1},
        {"released: the wall stops, the hole's second too", KEEP, NONE, 0, 29.8f, 3, false, false, true, true, 1},
        {"a second wall joins the chain", 40, USING, 0, 40.1f, 3, false, true, true, true, 2},
        {"0.9 is 0: the wall stops at once", 0.8f, USING, 0, 0.9f, 3, false, false, true, true, 2},
    };
    HudManager* hud = HudManager::getInstance();
    // As the level load shows it.
    hud->setContext(Alien::ABILITY_WALL);
    for (const auto& f : frames) {
        SCOPED_TRACE(f.what);
        // Setting the power before the frame means that the frame's gain of 0.1 is already in the
        // expected value: 30 becomes 30.1.
        if (f.setPower != KEEP)
            setProbePower(f.setPower);
        if (f.held == USING)
            frame({USE}, f.milliseconds);
        else if (f.held == SWITCHING)
            frame({SWITCH}, f.milliseconds);
        else
            frame({}, f.milliseconds);
        // The power is a float that collects many steps of 0.1, so it is compared with a small
        // tolerance.
        EXPECT_NEAR(probePower(), f.power, 1e-3f);
        EXPECT_EQ(alien->getAbility(), f.ability);
        // The HUD must follow the ability in every row, not just in those that switch.
        EXPECT_EQ(hud->getContext(), f.ability);
        EXPECT_EQ(alien->isHoleActive(), f.hole);
        EXPECT_EQ(alien->isWallActive(), f.wall);
        EXPECT_EQ(alien->collidesWithWorld(), f.collides);
        EXPECT_EQ(alien->isCloneActive(), f.decoy);
        EXPECT_EQ(wallsInChain(*alien), f.walls);
    }
}

// The decoy draws attention only while it runs, and only for callers that pass true. With false
// the alien's own frame comes back even then.
TEST_F(AlienTest, TheRunningDecoyTakesTheAliensPoseAndDrawsTheSenses)
{
    Clone* clone = alien->getClone();
    EXPECT_EQ(alien->getPerceivedFrame(true), alien->getFrame()) << "an idle decoy draws nothing";

    // Turns the alien to +x, so that the copied facing can be told from the one it had before.
    alien->getFrame()->forward[0] = 1.0f;
    alien->getFrame()->forward[2] = 0.0f;
    alien->activateClone();
    EXPECT_EQ(alien->getPerceivedFrame(true), clone->getFrame());
    EXPECT_EQ(alien->getPerceivedFrame(false), alien->getFrame());
    EXPECT_FLOAT_EQ(clone->getFrame()->origin[0], 5.5f);
    EXPECT_FLOAT_EQ(clone->getFrame()->origin[2], 5.5f);
    EXPECT_FLOAT_EQ(clone->getFrame()->forward[0], 1.0f);
    const float* glow = clone->getEmissionColor();
    EXPECT_FLOAT_EQ(glow[0], -0.5f);
    EXPECT_FLOAT_EQ(glow[1], 0.5f);
    EXPECT_FLOAT_EQ(glow[2], -0.5f);
    EXPECT_FLOAT_EQ(glow[3], 0.0f);

    // Exactly 5000 ms is already the end: the decoy no longer runs when its full time has passed.
    advanceClock(5000);
    EXPECT_EQ(alien->getPerceivedFrame(true), alien->getFrame());
}

}  // namespace

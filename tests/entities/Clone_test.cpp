// The decoy's life: parked until activated, active for its duration from
// each activation, silent when there is no alien to lend it its sounds.
#include "EntitiesFixture.h"

#include "entities/Alien.h"
#include "entities/Clone.h"

#include <gtest/gtest.h>

namespace {

using CloneTest = EntitiesTest;

// Compares with the clone's own frame, the one that activate() and update() are expected to move.
void expectAt(Clone& clone, float x, float y, float z)
{
    const float* origin = clone.getFrame()->getOrigin();
    EXPECT_FLOAT_EQ(origin[0], x);
    EXPECT_FLOAT_EQ(origin[1], y);
    EXPECT_FLOAT_EQ(origin[2], z);
}

GLFrame poseAt(float x, float z)
{
    GLFrame pose;
    pose.setOrigin(x, 0.0f, z);
    // Facing along +x lets a test see that the direction reached the clone's frame, not just the
    // origin.
    pose.forward[0] = 1.0f;
    pose.forward[2] = 0.0f;
    return pose;
}

TEST_F(CloneTest, ANeverActivatedDecoyIsParkedAboveTheLevelWhateverItsDuration)
{
    Clone clone;
    // Starting away from the parking spot proves that update() moves the clone there.
    clone.getFrame()->setOrigin(3.0f, 0.0f, 3.0f);
    clone.duration = 8.0f;
    clone.update();
    EXPECT_FALSE(clone.isActive());
    expectAt(clone, 0.0f, 1000.0f, 0.0f);
    advanceClock(2000);
    clone.update();
    EXPECT_FALSE(clone.isActive());
}

TEST_F(CloneTest, AnActivationHoldsItsPoseForItsDurationFromTheMomentItStarts)
{
    Clone clone;
    // Time passes before the activation so that counting from construction would fail: the check
    // after 4999 ms would then see 5249 ms, past the default 5 seconds, and find the decoy
    // inactive.
    advanceClock(250);
    const GLFrame pose = poseAt(2.0f, 7.0f);
    clone.activate(&pose, false);
    EXPECT_FLOAT_EQ(clone.getFrame()->forward[0], 1.0f);

    advanceClock(4999);
    clone.update();
    EXPECT_TRUE(clone.isActive());
    expectAt(clone, 2.0f, 0.0f, 7.0f);
    advanceClock(1);
    clone.update();
    EXPECT_FALSE(clone.isActive()) << "inactive from exactly its duration on";
    expectAt(clone, 0.0f, 1000.0f, 0.0f);

    // Activating again moves it and restarts the duration; lengthening the
    // duration prolongs the running activation.
    const GLFrame elsewhere = poseAt(4.0f, 1.0f);
    clone.activate(&elsewhere, false);
    clone.update();
    expectAt(clone, 4.0f, 0.0f, 1.0f);
    advanceClock(4000);
    // The end is worked out from the present duration: 4000 + 1500 = 5500 ms is still under 6
    // seconds, and 500 ms more reaches it. No update() runs in between, so isActive() must read
    // the clock itself.
    clone.duration = 6.0f;
    advanceClock(1500);
    EXPECT_TRUE(clone.isActive());
    advanceClock(500);
    EXPECT_FALSE(clone.isActive());
}

TEST_F(CloneTest, WithoutAnAlienTheDecoyRunsSilently)
{
    ASSERT_EQ(theAlien, nullptr);
    Clone clone;
    const GLFrame pose = poseAt(2.0f, 7.0f);
    clone.activate(&pose, true);
    clone.update();
    EXPECT_TRUE(clone.isActive());
}

}  // namespace

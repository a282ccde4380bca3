// Entity kinematics (velocity, timed move, turning), waypoints and path
// walking, on the hand-driven clock.
#include "EntitiesFixture.h"

#include "entities/Entity.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks how an entity turns time into movement and how it steps through waypoints and path
// points. Most tests use a bare Entity without a manager; the last one takes the fixture, because
// its paths come from the shared PathFinder. advanceClock() takes milliseconds, so the length of
// each move or turn is known exactly. Headings are in radians, with 0 along +x and PI/2 along +z,
// whereas a fresh frame looks along -z.
constexpr float PI = 3.14159265f;

// The angle between two directions in the level plane; atan2 keeps its
// precision near 0 and 180 degrees, where acos loses it.
float degreesBetween(const float a[3], const float b[3])
{
    const float dot = a[0] * b[0] + a[2] * b[2];
    // Taking the absolute value drops the turning direction, so the result lies between 0 and 180.
    // For (0, 0, -1) and (0, 0, 1) the cross is 0 and the dot -1, which gives 180.
    const float cross = a[2] * b[0] - a[0] * b[2];
    return std::atan2(std::fabs(cross), dot) * 180.0f / PI;
}

TEST(EntityTest, AFreshEntityIsAtRestWithNothingToWalk)
{
    Entity entity(&Entity::Type::COW);
    EXPECT_EQ(entity.getID(), -1);
    EXPECT_EQ(entity.getType(), &Entity::Type::COW);
    EXPECT_EQ(entity.getSpeed(), 0.0f);
    EXPECT_EQ(entity.getHeading(), 0.0f);
    EXPECT_TRUE(entity.getUpdateFunction().empty());
    EXPECT_FALSE(entity.isRenderable());
    EXPECT_FALSE(entity.isCollidable());
    // With no waypoints the current one reads as (-1, -1).
    EXPECT_EQ(entity.getCurrentWaypoint().x, -1.0f);
    EXPECT_EQ(entity.getCurrentWaypoint().z, -1.0f);
    EXPECT_FALSE(entity.hasNextWaypoint());
    EXPECT_FALSE(entity.hasPrevWaypoint());
    // Stepping through an empty list in either direction must be harmless and leave that
    // placeholder in place.
    entity.nextWaypoint();
    entity.prevWaypoint();
    EXPECT_EQ(entity.getCurrentWaypoint().x, -1.0f);
    EXPECT_EQ(entity.getCurrentPathPoint(), nullptr);
    EXPECT_FALSE(entity.hasNextPathPoint());
    EXPECT_FALSE(entity.startPath());
    const float* forward = entity.getFrame()->getForward();
    EXPECT_EQ(forward[2], -1.0f);
}

TEST(EntityTest, VelocityIsRecomputedFromMagnitudeAndHeading)
{
    const struct {
        float magnitude, heading;
        float x, z;
    } cases[] = {
        {2.0f, 0.0f, 2.0f, 0.0f},
        {2.0f, PI / 2, 0.0f, 2.0f},
        {1.0f, PI, -1.0f, 0.0f},
        {0.0f, 1.0f, 0.0f, 0.0f},
    };
    // One entity serves all the cases, so each call has to replace the previous velocity and not
    // add to it.
    Entity entity(&Entity::Type::COW);
    for (const auto& c : cases) {
        entity.setVelocity(c.magnitude, c.heading);
        const float* v = entity.getVelocity();
        EXPECT_NEAR(v[0], c.x, 1e-6f) << c.magnitude << " at " << c.heading;
        EXPECT_EQ(v[1], 0.0f);
        EXPECT_NEAR(v[2], c.z, 1e-6f) << c.magnitude << " at " << c.heading;
    }

    const float alongZ[3] = {0.0f, 0.0f, 3.0f};
    entity.setVelocityFromVector(alongZ);
    EXPECT_FLOAT_EQ(entity.getVelocityMagnitude(), 3.0f);
    EXPECT_FLOAT_EQ(entity.getHeading(), PI / 2);
    // The magnitude counts the vertical part, 9 + 144 + 16 = 169 and so 13, while the heading uses
    // x and z alone.
    const float slanted[3] = {3.0f, 12.0f, -4.0f};
    entity.setVelocityFromVector(slanted);
    EXPECT_FLOAT_EQ(entity.getVelocityMagnitude(), 13.0f);
    EXPECT_FLOAT_EQ(entity.getHeading(), std::atan2(-4.0f, 3.0f));
}

TEST(EntityTest, AMoveCoversTheTimeSinceThePreviousMoveAlongTheHeading)
{
    Entity entity(&Entity::Type::COW);
    entity.setSpeed(4.0f);
    // The three seconds before the first move must not count; otherwise the entity would jump 12
    // units.
    advanceClock(3000);
    entity.move();
    EXPECT_EQ(entity.getFrame()->getOrigin()[0], 0.0f) << "the first move restarts the clock";

    // Half a second at speed 4 gives 2 units along +x, the heading of a fresh entity.
    advanceClock(500);
    entity.move();
    EXPECT_FLOAT_EQ(entity.getFrame()->getOrigin()[0], 2.0f);
    EXPECT_TRUE(entity.getMoveStarted());

    // Clearing the flag makes the next move restart the clock, so the second that follows adds
    // nothing, where it would otherwise add 4 units.
    entity.setMoveStarted(false);
    advanceClock(1000);
    entity.move();
    EXPECT_FLOAT_EQ(entity.getFrame()->getOrigin()[0], 2.0f) << "a restarted move covers no time";

    // A quarter of a second at speed 4 adds 1 unit, now along +z, and x keeps its earlier value.
    entity.setHeading(PI / 2);
    advanceClock(250);
    entity.move();
    const float* origin = entity.getFrame()->getOrigin();
    EXPECT_NEAR(origin[0], 2.0f, 1e-6f);
    EXPECT_FLOAT_EQ(origin[2], 1.0f);
    EXPECT_EQ(origin[1], 0.0f);
}

TEST(EntityTest, FacingAPointBehindTurnsFifteenDegreesPerStepThenStops)
{
    Entity entity(&Entity::Type::COW);
    entity.setSpeed(2.0f);
    const float start[3] = {0.0f, 0.0f, -1.0f};
    // The first call only starts the turn clock. Without it the time of the first step would have
    // no starting point.
    entity.facePoint(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(degreesBetween(entity.getFrame()->getForward(), start), 0.0f) << "no time has passed";

    // 34 ms a call: one 1/30 s step per call for the first 49 calls.
    for (int call = 1; call <= 20; ++call) {
        advanceClock(34);
        entity.facePoint(0.0f, 5.0f);
        // Twelve steps of 15 degrees complete the half turn. Calls 13 to 20 check that the entity
        // then holds still and does not swing past the point.
        const float expected = std::fmin(15.0f * call, 180.0f);
        ASSERT_NEAR(degreesBetween(entity.getFrame()->getForward(), start), expected, 0.01f) << "call " << call;
    }
    const float* forward = entity.getFrame()->getForward();
    EXPECT_NEAR(forward[2], 1.0f, 1e-5f);
    EXPECT_NEAR(entity.getHeading(), std::atan2(forward[2], forward[0]), 1e-6f) << "the velocity follows the turn";
    EXPECT_FLOAT_EQ(entity.getVelocityMagnitude(), 2.0f);

    // A long pause spends every step at once.
    entity.facePoint(0.0f, -5.0f);
    // 400 ms hold twelve steps of 1/30 s, and 12 times 15 is 180 degrees, just enough to turn all
    // the way back.
    advanceClock(400);
    entity.facePoint(0.0f, -5.0f);
    EXPECT_NEAR(degreesBetween(entity.getFrame()->getForward(), start), 0.0f, 0.01f);
}

// A point under the entity gives no direction to turn towards, so the turn does not settle as it
// does for a distant point.
TEST(EntityTest, AnEntityOnThePointItFacesTurnsByMinusTheStepEveryStep)
{
    Entity entity(&Entity::Type::COW);
    entity.getFrame()->setOrigin(2.0f, 0.0f, 3.0f);
    entity.setTurnDegreesPerStep(10.0f);
    entity.facePoint(2.0f, 3.0f);
    // Three steps take 100 ms; the extra millisecond keeps rounding from losing the third.
    advanceClock(101);
    entity.facePoint(2.0f, 3.0f);
    const float* forward = entity.getFrame()->getForward();
    // Three steps of -10 degrees about up from (0, 0, -1).
    EXPECT_NEAR(forward[0], std::sin(30.0f * PI / 180.0f), 1e-5f);
    EXPECT_NEAR(forward[2], -std::cos(30.0f * PI / 180.0f), 1e-5f);
}

TEST(EntityTest, WaypointsAreWalkedByOrderAndWrap)
{
    Entity entity(&Entity::Type::REDNECK);
    // Added out of order on purpose: the walk has to follow the order numbers 1, 2, 3 and not the
    // sequence of these calls.
    entity.addWaypoint(3, 30.0f, 3.0f);
    entity.addWaypoint(1, 10.0f, 1.0f);
    entity.addWaypoint(2, 20.0f, 2.0f);
    EXPECT_EQ(entity.getCurrentWaypoint().x, 10.0f);
    EXPECT_FALSE(entity.hasPrevWaypoint());

    std::vector<float> walked;
    for (int i = 0; i < 4; ++i) {
        walked.push_back(entity.getCurrentWaypoint().x);
        entity.nextWaypoint();
    }
    // The fourth entry shows the wrap from the highest order to the lowest. The loop's last step
    // then leaves the entity on order 2.
    EXPECT_EQ(walked, (std::vector<float>{10.0f, 20.0f, 30.0f, 10.0f}));
    EXPECT_EQ(entity.getCurrentWaypoint().z, 2.0f);
    EXPECT_TRUE(entity.hasPrevWaypoint());
    EXPECT_TRUE(entity.hasNextWaypoint());

    entity.prevWaypoint();
    EXPECT_EQ(entity.getCurrentWaypoint().x, 10.0f);
    // Stepping back from the first waypoint does not mirror the forward wrap: it lands on order 2,
    // the last one added, and not on order 3.
    entity.prevWaypoint();
    EXPECT_EQ(entity.getCurrentWaypoint().x, 20.0f) << "before the first comes the waypoint added last";
    entity.nextWaypoint();
    EXPECT_EQ(entity.getCurrentWaypoint().x, 30.0f);
    // False on the highest order, even though nextWaypoint() would still wrap to the first.
    EXPECT_FALSE(entity.hasNextWaypoint());
}

TEST(EntityDeathTest, AnOrderNumberGivenTwiceEndsTheProcess)
{
    Entity entity(&Entity::Type::REDNECK);
    entity.addWaypoint(2, 1.0f, 1.0f);
    // Runs in a child process, so the exit does not end the test program. The pattern demands that
    // nothing is written to stderr.
    EXPECT_EXIT(entity.addWaypoint(2, 5.0f, 5.0f), testing::ExitedWithCode(1), "^$");
}

TEST(EntityTest, APathIsWalkedFromItsStartToItsGoalAndAFoundPathReplacesIt)
{
    Entity entity(&Entity::Type::REDNECK);
    // Paths are stored goal first. The walk therefore begins at the back of the vector, at x = 1,
    // and ends at its front, at x = 3.
    entity.setPath({{3, 0}, {2, 0}, {1, 0}});
    EXPECT_EQ(entity.getCurrentPathPoint(), nullptr) << "before startPath";
    EXPECT_FALSE(entity.hasNextPathPoint());

    ASSERT_TRUE(entity.startPath());
    std::vector<int> walked;
    // The point is noted before the check for a next one, so the goal itself is included.
    for (;;) {
        walked.push_back(entity.getCurrentPathPoint()->x);
        if (!entity.hasNextPathPoint())
            break;
        entity.nextPathPoint();
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3}));
    entity.nextPathPoint();
    EXPECT_EQ(entity.getCurrentPathPoint()->x, 3) << "at the goal nothing changes";

    // A new path also drops the position in the old one, so startPath() is needed again.
    entity.setPath({{7, 7}});
    EXPECT_EQ(entity.getPath().size(), 1u) << "replaced, not appended";
    EXPECT_EQ(entity.getCurrentPathPoint(), nullptr);
    ASSERT_TRUE(entity.startPath());
    EXPECT_EQ(entity.getCurrentPathPoint()->y, 7);
    EXPECT_FALSE(entity.hasNextPathPoint());

    entity.clearPath();
    EXPECT_EQ(entity.getCurrentPathPoint(), nullptr);
    EXPECT_FALSE(entity.startPath());
}

using EntityPathTest = EntitiesTest;

// Both entities begin with a path of their own, which shows that a request clears it whether or
// not the search is granted.
TEST_F(EntityPathTest, ARequestedPathArrivesAsTheEntitysOwnCopy)
{
    Entity* walker = makeEntity("REDNECK", 0.5f, 0.5f, 0.3f);
    Entity* other = makeEntity("REDNECK", 5.5f, 5.5f, 0.3f);
    other->setPath({{9, 9}});
    walker->setPath({{8, 8}, {8, 9}});

    ASSERT_TRUE(walker->requestPath(3.7f, 0.2f));
    EXPECT_TRUE(walker->getPath().empty()) << "the old path goes at once";
    EXPECT_FALSE(other->requestPath(1.0f, 1.0f)) << "one search at a time";
    EXPECT_TRUE(other->getPath().empty());

    PathFinder* finder = PathFinder::getInstance();
    // A search may be spread over several updates, so the loop runs until the finder reports that
    // it is done.
    while (finder->isSearching())
        finder->update(1.0f);
    // From tile 0 to tile 3 in a row makes four points, stored goal first.
    ASSERT_EQ(walker->getPath().size(), 4u);
    EXPECT_EQ(walker->getPath().front().x, 3);
    EXPECT_EQ(walker->getPath().back().x, 0);

    // The search is forgotten; the entity's points are its own.
    finder->clear();
    ASSERT_TRUE(walker->startPath());
    EXPECT_EQ(walker->getCurrentPathPoint()->x, 0);

    // A goal that names no tile ends in nothing found.
    ASSERT_TRUE(walker->requestPath(std::numeric_limits<float>::quiet_NaN(), 1e30f));
    // The request is accepted all the same; the search has to come to an end and deliver an empty
    // path.
    while (finder->isSearching())
        finder->update(1.0f);
    EXPECT_TRUE(walker->getPath().empty());
}

}  // namespace

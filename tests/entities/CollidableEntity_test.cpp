// Collision response: wall segments and their ends, tile walls, entity
// circles, step capping, and the collidee cursor.
#include "EntitiesFixture.h"

#include "entities/CollidableEntity.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Position {
    float x, z;
};

// An entity the manager does not hold, so that setting its radius only
// stores it.
void place(CollidableEntity& entity, float x, float z, float radius)
{
    entity.getFrame()->setOrigin(x, 0.0f, z);
    entity.setCollisionCircle(radius);
}

TEST(CollidableEntityTest, ASegmentPushesTheCircleOutOfItsSpanAndOffItsEnds)
{
    const float r = 1.0f;
    // A circle at (2.5, 0.5) is off the wall's end (2, 1) by (0.5, -0.5), a distance of 0.707,
    // which is less than the radius. It is pushed along that diagonal until it is 1.00001 radii
    // away, just clear of the end, so each component is 0.70710678 * 1.00001.
    const float corner = 0.70710678f * 1.00001f;
    // The push goes to the side the centre is already on: from z = 1.5 the circle ends at 2, from
    // z = 0.5 at 0. At (3.5, 0.5) the nearest end is 1.58 away, out of reach. In the last row the
    // offset from the end (1, -2) is (0.2, -0.5), of length 0.5385, which normalises to (0.3714,
    // -0.9285).
    const struct {
        Position start;
        bool alongX;  // false: the wall x = 1 from z = -2 to 2 instead of z = 1
        bool collided;
        Position end;
    } cases[] = {
        {{0.0f, 0.0f}, true, false, {0.0f, 0.0f}},  // |d| equal to the radius
        {{0.0f, 0.5f}, true, true, {0.0f, 0.0f}},
        {{0.0f, 1.5f}, true, true, {0.0f, 2.0f}},
        {{-2.0f, 0.5f}, true, true, {-2.0f, 0.0f}},  // the span's ends belong to it
        {{2.5f, 0.5f}, true, true, {2.0f + corner, 1.0f - corner}},
        {{3.5f, 0.5f}, true, false, {3.5f, 0.5f}},
        {{0.5f, 0.0f}, false, true, {0.0f, 0.0f}},
        {{1.2f, -2.5f}, false, true, {1.0f + 0.37139068f * 1.00001f, -2.0f - 0.92847669f * 1.00001f}},
    };
    for (const auto& c : cases) {
        CollidableEntity entity(&Entity::Type::COW);
        entity.setCollisionCircle(r);
        entity.getFrame()->setOrigin(c.start.x, 0.0f, c.start.z);
        // The flag has to agree with the coordinates, which run x, z, x, z: true for a wall of
        // constant z, false for one of constant x.
        const bool collided = c.alongX ? entity.collideWithSegment(-2.0f, 1.0f, 2.0f, 1.0f, true)
                                       : entity.collideWithSegment(1.0f, -2.0f, 1.0f, 2.0f, false);
        EXPECT_EQ(collided, c.collided) << c.start.x << ", " << c.start.z;
        const float* origin = entity.getFrame()->getOrigin();
        EXPECT_NEAR(origin[0], c.end.x, 1e-5f) << c.start.x << ", " << c.start.z;
        EXPECT_NEAR(origin[2], c.end.z, 1e-5f) << c.start.x << ", " << c.start.z;
    }
}

TEST(CollidableEntityTest, CirclesCollideUpToTouchingAndOnlyThePusherMoves)
{
    // Both radii are 1, so the limit is a distance of 2, and exactly 2 still counts as a
    // collision.
    const struct {
        float distance;
        bool collides;
    } cases[] = {{1.5f, true}, {2.0f, true}, {2.0001f, false}};
    for (const auto& c : cases) {
        CollidableEntity a(&Entity::Type::COW);
        CollidableEntity b(&Entity::Type::COW);
        a.setCollisionCircle(1.0f);
        b.setCollisionCircle(1.0f);
        b.getFrame()->setOrigin(c.distance, 0.0f, 0.0f);
        // No squared distance can be -1, so the check below also proves that the output is written
        // when the circles miss each other.
        float distSq = -1.0f;
        EXPECT_EQ(a.collidesWith(&b, &distSq), c.collides) << c.distance;
        EXPECT_FLOAT_EQ(distSq, c.distance * c.distance);
    }

    CollidableEntity pusher(&Entity::Type::COW);
    CollidableEntity other(&Entity::Type::COW);
    pusher.setCollisionCircle(1.0f);
    other.setCollisionCircle(1.0f);
    other.getFrame()->setOrigin(1.5f, 0.0f, 0.0f);
    pusher.collideAndRespond(&other);
    // The circles overlap by 2 - 1.5 = 0.5, and the pusher takes all of it, moving from 0 to -0.5
    // while the other stays put.
    EXPECT_FLOAT_EQ(pusher.getFrame()->getOrigin()[0], -0.5f);
    EXPECT_EQ(other.getFrame()->getOrigin()[0], 1.5f);
    pusher.collideAndRespond(&other);
    EXPECT_FLOAT_EQ(pusher.getFrame()->getOrigin()[0], -0.5f) << "touching: pushed by nothing";

    // Straight above the point there is no direction in the plane to push along.
    other.getFrame()->setOrigin(-0.5f, 0.0f, 0.0f);
    // Normalising a zero offset would divide by zero and put NaN into the origin, and the
    // comparison below fails on NaN.
    pusher.pushAwayFrom(other.getFrame()->getOrigin(), 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(pusher.getFrame()->getOrigin()[0], -0.5f);
}

TEST(CollidableEntityTest, StepsAreCappedAtTheRadiusAndPlanesPushOut)
{
    // The step (3, 0, 4) has length 5 and is scaled to the radius, 1, keeping its direction. A
    // step of 0.5 is short enough to pass unchanged, and a radius of 0 leaves no step at all. A
    // circle that starts clear of a wall cannot get its centre across it with a step no longer
    // than its radius.
    const struct {
        float radius;
        float step[3];
        float capped[3];
    } cases[] = {
        {1.0f, {3.0f, 0.0f, 4.0f}, {0.6f, 0.0f, 0.8f}},
        {1.0f, {0.3f, 0.0f, 0.4f}, {0.3f, 0.0f, 0.4f}},
        {0.0f, {0.3f, 0.0f, 0.4f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const auto& c : cases) {
        CollidableEntity entity(&Entity::Type::COW);
        entity.setCollisionCircle(c.radius);
        // clampStep() changes the array in place, so it gets a copy of the constant row.
        float step[3] = {c.step[0], c.step[1], c.step[2]};
        entity.clampStep(step);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(step[i], c.capped[i]) << "radius " << c.radius << ", component " << i;
    }

    const float point[3] = {0.0f, 0.0f, 0.0f};
    const float normal[3] = {1.0f, 0.0f, 0.0f};
    CollidableEntity near(&Entity::Type::COW);
    near.setCollisionCircle(1.0f);
    // The plane is x = 0 with its normal along +x. The centre is 0.5 in front of it, so it is
    // pushed 0.5 further, to one radius. The height of 3 plays no part because the normal has no y
    // component.
    near.getFrame()->setOrigin(0.5f, 3.0f, 0.0f);
    near.pushOutOfPlane(point, normal);
    EXPECT_FLOAT_EQ(near.getFrame()->getOrigin()[0], 1.0f);
    // At two radii from the plane the circle does not reach it and stays where it is.
    near.getFrame()->setOrigin(2.0f, 0.0f, 0.0f);
    near.pushOutOfPlane(point, normal);
    EXPECT_FLOAT_EQ(near.getFrame()->getOrigin()[0], 2.0f);
}

TEST(CollidableEntityTest, TheCollideeCursorWalksTheListAndWrapsFromItsEnd)
{
    CollidableEntity self(&Entity::Type::COW);
    CollidableEntity a(&Entity::Type::COW);
    CollidableEntity b(&Entity::Type::COW);
    CollidableEntity c(&Entity::Type::COW);
    // With an empty list the cursor is already at the end, where the current collidee is null.
    EXPECT_TRUE(self.noMoreCollidees());
    EXPECT_EQ(self.getCurrentCollidee(), nullptr);

    self.addCollidee(&a);
    self.addCollidee(&b);
    EXPECT_EQ(self.getCurrentCollidee(), &a);
    self.nextCollidee();
    EXPECT_EQ(self.getCurrentCollidee(), &b);
    // Stepping past the last entry rests the cursor at the end for one step; the next call wraps
    // to the first entry. A loop can therefore stop at noMoreCollidees() and a later one start
    // over.
    self.nextCollidee();
    EXPECT_TRUE(self.noMoreCollidees());
    EXPECT_EQ(self.getCurrentCollidee(), nullptr);
    self.nextCollidee();
    EXPECT_EQ(self.getCurrentCollidee(), &a);

    // Forgetting an entity keeps the cursor on the entry it was on.
    self.addCollidee(&c);
    self.nextCollidee();
    self.nextCollidee();
    ASSERT_EQ(self.getCurrentCollidee(), &c);
    // The cursor is on the third entry of a, b, c. Removing a moves c to the second place, so the
    // cursor has to move back with it or it would point past the end.
    self.forgetEntity(&a);
    EXPECT_EQ(self.getCurrentCollidee(), &c);
    EXPECT_EQ(self.getCollidees().size(), 2u);
    // Here the entry under the cursor is also the last one, so the cursor is left at the end and
    // only b remains in the list.
    self.forgetEntity(&c);
    EXPECT_TRUE(self.noMoreCollidees());
    EXPECT_EQ(self.getCollidees().size(), 1u);

    self.clearCollidees();
    EXPECT_TRUE(self.noMoreCollidees());
    EXPECT_TRUE(self.getCollidees().empty());
}

using TileWallTest = EntitiesTest;

TEST_F(TileWallTest, OnlyActiveObstructingWallsWithinReachStopTheEntity)
{
    World* world = World::getInstance();
    // Side 1 of tile (3, 4) lies on x = 4, so a circle of radius 0.3 is stopped at 4 - 0.3 = 3.7.
    // Rows three to five each switch off one condition and expect no push. In the last two, 1.5 +
    // 2.5 = 4 just touches the wall and is no collision, while 1.5 + 2.6 = 4.1 is pushed back by
    // 0.1.
    const struct {
        int tileX, side;
        bool active, obstructs, worldCollision;
        Position start;
        float radius;
        float endX;
    } cases[] = {
        {3, 1, true, true, true, {3.9f, 4.5f}, 0.3f, 3.7f},
        {4, 3, true, true, true, {3.9f, 4.5f}, 0.3f, 3.7f},  // the same boundary, on the tile beyond it
        {3, 1, true, false, true, {3.9f, 4.5f}, 0.3f, 3.9f},
        {3, 1, false, true, true, {3.9f, 4.5f}, 0.3f, 3.9f},
        {3, 1, true, true, false, {3.9f, 4.5f}, 0.3f, 3.9f},
        {3, 1, true, true, true, {1.5f, 4.5f}, 2.5f, 1.5f},  // the circle ends on the wall's line
        {3, 1, true, true, true, {1.5f, 4.5f}, 2.6f, 1.4f},  // three rings out
    };
    for (const auto& c : cases) {
        // Building the world anew clears the walls the previous row set.
        world->create(10, 10, 1.0f);
        Tile* tile = world->getTile(c.tileX, 4);
        tile->setWallActive(c.side, c.active);
        tile->walls[c.side].obstructs = c.obstructs;
        CollidableEntity entity(&Entity::Type::COW);
        place(entity, c.start.x, c.start.z, c.radius);
        entity.setCollidesWithWorld(c.worldCollision);
        const bool collided = entity.collideWithWorld();
        // No row needs a separate flag: a collision is expected exactly where the end x differs
        // from the start.
        EXPECT_EQ(collided, c.endX != c.start.x) << "case ending at " << c.endX;
        EXPECT_NEAR(entity.getFrame()->getOrigin()[0], c.endX, 1e-5f);
        // The wall faces along x, so z must come through bit for bit.
        EXPECT_EQ(entity.getFrame()->getOrigin()[2], c.start.z);
    }
}

TEST_F(TileWallTest, AnEntityWalkingIntoAWallEndsAgainstIt)
{
    Tile* tile = World::getInstance()->getTile(3, 4);
    tile->setWallActive(1, true);
    tile->walls[1].obstructs = true;
    // The wall is the line x = 4, so the circle may come no further than 4 - 0.3 = 3.7.
    auto* walker = makeEntity("COW", 2.5f, 4.5f, 0.3f);
    walker->setSpeed(2.5f);
    walker->move();
    for (int frame = 0; frame < 20; ++frame) {
        advanceClock(100);
        walker->move();
        walker->update();
        // Checking in every frame catches a walker that passes the wall and is put back later. The
        // check after the loop proves that it got there and did not stop short.
        ASSERT_LE(walker->getFrame()->getOrigin()[0], 3.7f + 1e-5f) << "frame " << frame;
    }
    EXPECT_NEAR(walker->getFrame()->getOrigin()[0], 3.7f, 1e-5f);
}

TEST_F(TileWallTest, APositionOrRadiusThatIsNotFiniteMeetsNoWall)
{
    World::getInstance()->getTile(0, 0)->setWallActive(0, true);
    World::getInstance()->getTile(0, 0)->walls[0].obstructs = true;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Converting NaN, infinity or a float beyond the integer's range to an integer is undefined in
    // C++, so such values must be turned away before they become tile indexes. 1e30 is finite but
    // belongs here for that reason.
    const struct {
        float x, z, radius;
    } cases[] = {{nan, 0.1f, 0.3f}, {0.5f, inf, 0.3f}, {0.5f, 0.1f, nan}, {0.5f, 0.1f, inf}, {1e30f, 0.1f, 0.3f}};
    for (const auto& c : cases) {
        CollidableEntity entity(&Entity::Type::COW);
        place(entity, c.x, c.z, c.radius);
        EXPECT_FALSE(entity.collideWithTileWalls()) << c.x << ", " << c.z << " radius " << c.radius;
        // A bad x or radius must not spread into z, and a finite z must stay finite.
        EXPECT_EQ(std::isnan(entity.getFrame()->getOrigin()[2]), std::isnan(c.z));
    }
}

}  // namespace

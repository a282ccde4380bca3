// Force walls: posts snapped onto the axes, closing when full or stopped,
// the chain that closes its gaps, expiry, and the segments that stop other
// entities but not the alien.
#include "AlienFixture.h"

#include "entities/ForceWall.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ForceWallTest = EntitiesTest;

// Builds walls with startWall(), extendWall() and stopWall(), then checks their vertices, their
// chain, their expiry and whom they stop. Each wall is given the address of the pointer that leads
// to it. Deleting it sets that pointer to the next wall or to null, which keeps the chain whole.
// Calls on the head act on the chain's last wall. The pulse and the wall time are static and so
// shared by all walls, and other entities find the walls through the alien.
struct Point {
    float x, z;
};

// The wall's posts and open end are its top vertices (the odd ones); the
// first odd vertex after them is a bottom one.
void expectTops(const ForceWall& wall, const std::vector<Point>& tops)
{
    const float* v = wall.getVertices();
    for (std::size_t i = 0; i < tops.size(); ++i) {
        // Vertices come in pairs of bottom and top with three floats each, so top 1 is vertex 3
        // and begins at float 9.
        const float* top = v + 3 * (2 * i + 1);
        EXPECT_FLOAT_EQ(top[0], tops[i].x) << "top " << i;
        EXPECT_FLOAT_EQ(top[1], 2.0f) << "top " << i;
        EXPECT_FLOAT_EQ(top[2], tops[i].z) << "top " << i;
    }
    // The y of the next odd vertex: for two tops that is vertex 5, float 16. A height of 0 there
    // rules out a further top.
    EXPECT_FLOAT_EQ(v[3 * (2 * tops.size() + 1) + 1], 0.0f) << "no top after the last";
}

// In the first case (7, 6) loses its z offset and becomes the post (7, 5). In the last, (6, 6)
// snaps to (5, 6), which is only an open end, so the next call moves it to (5, 6.5) and two tops
// remain instead of three.
TEST_F(ForceWallTest, TheOpenEndSnapsToTheLongerRunAndBecomesAPostPastTheWallSize)
{
    const struct {
        const char* what;
        std::vector<Point> extensions;
        std::vector<Point> tops;
    } cases[] = {
        {"dx 2 > dz 1: along x, and a post", {{7, 6}, {7.5f, 5.2f}}, {{5, 5}, {7, 5}, {7.5f, 5}}},
        {"dz 2 > dx 1: along z, and a post", {{6, 7}}, {{5, 5}, {5, 7}}},
        {"dx = dz: along z; a run of exactly the size follows on", {{6, 6}, {5, 6.5f}}, {{5, 5}, {5, 6.5f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ForceWall* wall = nullptr;
        // The wall gets the address of the variable that will hold it, which is how its deletion
        // can reset that variable.
        wall = new ForceWall(&wall);
        wall->startWall(5.0f, 5.0f);
        for (const Point& p : c.extensions)
            EXPECT_TRUE(wall->extendWall(p.x, p.z));
        expectTops(*wall, c.tops);
        delete wall;
        EXPECT_EQ(wall, nullptr);
    }
}

TEST_F(ForceWallTest, TheNineteenthPostClosesTheWallAndStoppingClosesItWhereItEnds)
{
    ForceWall* wall = nullptr;
    wall = new ForceWall(&wall);
    wall->startWall(1.0f, 1.0f);
    // Each run of 1.5 is long enough for a post. The nineteenth call still succeeds and closes the
    // wall, and only the call after it is turned down.
    for (int post = 1; post <= 19; ++post) {
        EXPECT_FALSE(wall->isClosed()) << post;
        EXPECT_TRUE(wall->extendWall(1.0f + 1.5f * float(post), 1.0f)) << post;
    }
    EXPECT_TRUE(wall->isClosed());
    EXPECT_FALSE(wall->extendWall(40.0f, 1.0f));
    delete wall;

    wall = new ForceWall(&wall);
    wall->startWall(1.0f, 1.0f);
    // A run of 0.5 leaves an open end and no post; stopWall() keeps that end where it is.
    wall->extendWall(1.5f, 1.0f);
    wall->stopWall();
    EXPECT_TRUE(wall->isClosed());
    EXPECT_FALSE(wall->extendWall(3.0f, 1.0f));
    expectTops(*wall, {{1, 1}, {1.5f, 1}});
    delete wall;
}

// Also silent throughout: no alien lends the walls its sounds.
TEST_F(ForceWallTest, TheChainGrowsAtItsEndAndClosesTheGapOfEveryWallDeleted)
{
    ASSERT_EQ(theAlien, nullptr);
    ForceWall* head = nullptr;
    head = new ForceWall(&head);
    head->startWall(1.0f, 1.0f);
    head->stopWall();
    // The head is closed, so starting again through it appends a new wall to the chain and does
    // not reopen the old one.
    head->startWall(3.0f, 3.0f);
    ForceWall* second = head->getNext();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->isClosed());
    EXPECT_TRUE(head->extendWall(5.0f, 3.0f)) << "the chain's last wall grows";
    expectTops(*second, {{3, 3}, {5, 3}});
    expectTops(*head, {{1, 1}});
    head->stopWall();
    head->startWall(8.0f, 8.0f);
    ForceWall* third = second->getNext();
    ASSERT_NE(third, nullptr);

    // Takes out the middle wall: the head's link has to skip to the third, or it would point to
    // freed memory.
    delete second;
    EXPECT_EQ(head->getNext(), third);
    // For the first wall the pointer to rewrite is the test's own variable, so head itself moves
    // on.
    delete head;
    EXPECT_EQ(head, third);
    delete third;
    EXPECT_EQ(head, nullptr);
}

TEST_F(ForceWallTest, DrawingReportsExpiryByTheCurrentWallTimeAndPulsesPerWall)
{
    ForceWall* head = nullptr;
    head = new ForceWall(&head);
    head->startWall(1.0f, 1.0f);
    head->stopWall();
    advanceClock(3000);
    head->startWall(4.0f, 4.0f);
    ForceWall* second = head->getNext();
    advanceClock(1000);

    ForceWall::pulse = 0.0f;
    // Two seconds fall between the ages of the two walls, 4 s and 1 s, so only the head has
    // expired.
    ForceWall::wallTime = 2;
    EXPECT_TRUE(head->draw()) << "4 s old";
    // Drawing the head draws the whole chain: 0.01 for each of two walls.
    EXPECT_FLOAT_EQ(ForceWall::pulse, 0.02f);
    EXPECT_EQ(head->getNext(), second) << "1 s old: still standing";
    // draw() only reports the expiry; deleting the wall is left to the caller.
    delete head;
    EXPECT_EQ(head, second);

    ForceWall::wallTime = 0;
    EXPECT_TRUE(head->draw()) << "a shorter wall time applies to standing walls";
    // From 1 the pulse starts over at 0 and does not climb further.
    ForceWall::pulse = 1.0f;
    head->draw();
    EXPECT_FLOAT_EQ(ForceWall::pulse, 0.0f);
    delete head;
    // The wall time is static, so the short one set here would otherwise last into later tests.
    ForceWall::wallTime = 10;
}

using ForceWallCollisionTest = AlienTest;

TEST_F(ForceWallCollisionTest, ATwoPostWallStopsOtherEntitiesButNotTheAlien)
{
    CollidableEntity* cow = makeEntity("COW", 5.0f, 5.3f, 0.5f);
    alien->forceWall = new ForceWall(&alien->forceWall);
    alien->forceWall->startWall(3.0f, 5.0f);
    cow->getFrame()->setOrigin(3.0f, 0.0f, 5.2f);
    EXPECT_FALSE(cow->collideWithForceWalls()) << "a lone start post is no wall yet";
    delete alien->forceWall;

    // From the post (3, 5) to the post (7, 5).
    alien->forceWall = new ForceWall(&alien->forceWall);
    alien->forceWall->startWall(3.0f, 5.0f);
    alien->forceWall->extendWall(7.0f, 5.0f);
    alien->forceWall->stopWall();
    // The cow's radius is 0.5. At z = 5.3 it is 0.3 from the wall and is pushed out to 5.5; at 4.8
    // it goes to 4.5 on the other side. At 5.6 it is clear, and x = 8 lies a full unit past the
    // end post.
    const struct {
        float x, z;
        bool collided;
        float endZ;
    } cases[] = {
        {5.0f, 5.3f, true, 5.5f},
        {5.0f, 4.8f, true, 4.5f},
        {5.0f, 5.6f, false, 5.6f},
        {8.0f, 5.0f, false, 5.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        cow->getFrame()->setOrigin(c.x, 0.0f, c.z);
        cow->update();
        EXPECT_FLOAT_EQ(cow->getFrame()->origin[0], c.x);
        EXPECT_FLOAT_EQ(cow->getFrame()->origin[2], c.endZ);
        // update() has already pushed the cow out, so it is put back before the collision is asked
        // for directly.
        cow->getFrame()->setOrigin(c.x, 0.0f, c.z);
        EXPECT_EQ(cow->collideWithWorld(), c.collided);
    }

    alien->getFrame()->setOrigin(5.0f, 0.0f, 5.3f);
    EXPECT_FALSE(alien->collideWithWorld());
    EXPECT_FLOAT_EQ(alien->getFrame()->origin[2], 5.3f);

    // The wall still stands, but other entities reach it only through this pointer.
    theAlien = nullptr;
    cow->getFrame()->setOrigin(5.0f, 0.0f, 5.3f);
    EXPECT_FALSE(cow->collideWithWorld()) << "no alien, no force walls";
}

}  // namespace

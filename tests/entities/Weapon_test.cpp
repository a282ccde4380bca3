// Weapons: a bullet's flight, range and walls, the returning probe, firing
// refused, and a weapon whose owner leaves the manager mid-flight.
#include "EntitiesFixture.h"

#include "entities/Alien.h"
#include "entities/ForceWall.h"
#include "entities/Redneck.h"
#include "entities/Weapon.h"
#include "world/Tile.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr float NEAR = 1e-4f;

// A frame of 1/8 s at 8 units per second: steps of exactly one unit, so that
// a distance compared with a range or with 0 is not off by rounding.
constexpr unsigned FRAME_MS = 125;
constexpr float SPEED = 8.0f;

class WeaponTest : public EntitiesTest {
protected:
    // A redneck at (x, 0, z) facing +x, with its weapon configured.
    Weapon* armedRedneck(float x, float z, float range, float speed, bool returning, float radius = 0.1f)
    {
        redneck = static_cast<Redneck*>(manager->createNewEntity("REDNECK"));
        redneck->getFrame()->setOrigin(x, 0.0f, z);
        setForward(redneck, 1.0f, 0.0f);
        Weapon* weapon = redneck->getWeapon();
        weapon->configure(redneck, range, speed, returning);
        weapon->setCollisionCircle(radius);
        // Flight clocks read 0 at construction, which would stand for "no
        // step yet"; the game's weapons are always older than their first shot.
        advanceClock(1000);
        return weapon;
    }

    static void setForward(Entity* entity, float x, float z)
    {
        float* forward = entity->getFrame()->getForward();
        forward[0] = x;
        forward[1] = 0.0f;
        forward[2] = z;
    }

    static void step(Weapon* weapon, unsigned milliseconds)
    {
        advanceClock(milliseconds);
        weapon->update();
    }

    static float x(const Entity* entity) { return const_cast<Entity*>(entity)->getFrame()->getOrigin()[0]; }
    static float z(const Entity* entity) { return const_cast<Entity*>(entity)->getFrame()->getOrigin()[2]; }

    static void expectParked(Weapon* weapon)
    {
        const float* origin = weapon->getFrame()->getOrigin();
        EXPECT_EQ(weapon->isActive(), 0);
        EXPECT_EQ(origin[0], -10.0f);
        EXPECT_EQ(origin[1], -10.0f);
        EXPECT_EQ(origin[2], -10.0f);
        EXPECT_TRUE(weapon->getQuadTreeNodes().empty());
    }

    // An obstructing wall on the line x = 5 across row 4.
    static void wallAtXFive()
    {
        Tile* tile = World::getInstance()->getTile(4, 4);
        tile->setWallActive(1, true);
        tile->walls[1].obstructs = true;
    }

    // A closed force wall of the alien on the line x = 5 from z = 1 to 8.
    static void forceWallAtXFive()
    {
        theAlien->forceWall = new ForceWall(&theAlien->forceWall);
        theAlien->forceWall->startWall(5.0f, 1.0f);
        theAlien->forceWall->extendWall(5.0f, 8.0f);
        theAlien->forceWall->stopWall();
    }

    Redneck* redneck = nullptr;
};

TEST_F(WeaponTest, ABulletKeepsItsFiringDirectionAndItsDistanceFromAMovingOwnerUntilItsRange)
{
    Weapon* bullet = armedRedneck(2.0f, 4.5f, 3.0f, SPEED, false);
    bullet->initiate();
    ASSERT_EQ(bullet->isActive(), 1);
    step(bullet, FRAME_MS);
    EXPECT_NEAR(x(bullet), 2.0f, NEAR) << "the first step of a flight moves nothing";
    step(bullet, FRAME_MS);
    EXPECT_NEAR(x(bullet), 3.0f, NEAR);
    EXPECT_FALSE(bullet->getQuadTreeNodes().empty()) << "in flight it is filed for the collision pass";

    // The owner walks on and turns; the bullet stays on its line from the owner.
    redneck->getFrame()->setOrigin(2.0f, 0.0f, 6.0f);
    setForward(redneck, 0.0f, -1.0f);
    step(bullet, FRAME_MS);
    EXPECT_NEAR(x(bullet), 4.0f, NEAR);
    EXPECT_NEAR(z(bullet), 6.0f, NEAR);

    step(bullet, FRAME_MS);  // distance 3: not beyond the range yet
    step(bullet, FRAME_MS);  // distance 4
    EXPECT_EQ(bullet->isActive(), 1);
    step(bullet, FRAME_MS);  // beyond the range: it stops
    EXPECT_EQ(bullet->isActive(), 0);
    EXPECT_EQ(bullet->getDistance(), 0.0f);
    step(bullet, FRAME_MS);
    expectParked(bullet);
}

TEST_F(WeaponTest, ABulletOfRangeZeroStopsInTheFrameAfterItsFirstMovingStep)
{
    Weapon* bullet = armedRedneck(2.0f, 4.5f, 0.0f, SPEED, false);
    bullet->initiate();
    step(bullet, FRAME_MS);
    step(bullet, FRAME_MS);
    EXPECT_EQ(bullet->isActive(), 1);
    EXPECT_NEAR(bullet->getDistance(), 1.0f, NEAR);
    step(bullet, FRAME_MS);
    EXPECT_EQ(bullet->isActive(), 0);
}

TEST_F(WeaponTest, AProbeReachesOutAlongItsOwnersFacingTurnsAndComesBack)
{
    Weapon* probe = armedRedneck(5.0f, 5.0f, 2.0f, SPEED, true);
    probe->initiate();
    const struct {
        float distance;
        bool returning;
    } frames[] = {
        {0.0f, false}, {1.0f, false}, {2.0f, false}, {3.0f, false},  // out, one frame past the range
        {2.0f, true},  {1.0f, true},  {0.0f, true},  {-1.0f, true},  // back, one frame past the owner
    };
    for (const auto& f : frames) {
        step(probe, FRAME_MS);
        ASSERT_EQ(probe->isActive(), 1) << "at distance " << f.distance;
        EXPECT_NEAR(probe->getDistance(), f.distance, NEAR);
        EXPECT_EQ(probe->isReturning(), f.returning) << "at distance " << f.distance;
        if (f.distance == 1.0f && f.returning) {
            // The probe sweeps with its owner's facing.
            setForward(redneck, 0.0f, 1.0f);
        }
    }
    EXPECT_NEAR(x(probe), 5.0f, NEAR);
    EXPECT_NEAR(z(probe), 4.0f, NEAR) << "on the owner's new facing";
    step(probe, FRAME_MS);
    EXPECT_EQ(probe->isActive(), 0);
    EXPECT_FALSE(probe->isReturning());
    EXPECT_EQ(probe->getSpeed(), SPEED) << "its speed is its own again";
}

// A redneck's script may fire its weapon anew while it flies; a probe on its
// way back flies out again at its own speed, from its owner.
TEST_F(WeaponTest, AProbeFiredAgainOnItsWayBackFliesOutAnew)
{
    Weapon* probe = armedRedneck(5.0f, 5.0f, 2.0f, SPEED, true);
    probe->initiate();
    for (int frame = 0; frame < 5; ++frame)
        step(probe, FRAME_MS);
    ASSERT_TRUE(probe->isReturning());
    ASSERT_EQ(probe->getSpeed(), -SPEED);

    probe->initiate();
    EXPECT_EQ(probe->isActive(), 1);
    EXPECT_FALSE(probe->isReturning());
    EXPECT_EQ(probe->getSpeed(), SPEED);
    EXPECT_EQ(probe->getDistance(), 0.0f);
    const float outward[] = {0.0f, 1.0f, 2.0f};
    for (const float distance : outward) {
        step(probe, FRAME_MS);
        EXPECT_EQ(probe->isActive(), 1);
        EXPECT_NEAR(probe->getDistance(), distance, NEAR);
    }
}

TEST_F(WeaponTest, AWeaponStopsAtTheFirstWallOnItsWayHoweverLongTheFrame)
{
    // Each flight starts at x = 1.5 towards a thin wall at x = 5, a tile wall
    // or a force wall, beyond which the level stays open: the long frames
    // step far past the wall at once.
    const struct {
        bool forceWall;
        bool returning;
        float speed;
        unsigned frameMs;
    } cases[] = {
        {false, false, 10.0f, 100},    // a step of a tenth of the way
        {false, false, 100.0f, 200},   // one step of 20 units, 200 times the radius
        {false, false, 1000.0f, 500},  // far beyond the level
        {false, true, 100.0f, 200},
        {true, false, 10.0f, 100},
        {true, false, 1000.0f, 500},
        {true, true, 100.0f, 200},
    };
    theAlien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.forceWall ? "force wall" : "tile wall") + (c.returning ? ", probe" : ", bullet") +
                     ", speed " + std::to_string(c.speed));
        if (c.forceWall && !theAlien->forceWall) {
            World::getInstance()->getTile(4, 4)->setWallActive(1, false);
            forceWallAtXFive();
        } else if (!c.forceWall) {
            wallAtXFive();
        }
        Weapon* weapon = armedRedneck(1.5f, 4.5f, 50.0f, c.speed, c.returning);
        weapon->initiate();
        step(weapon, c.frameMs);
        for (int frame = 0; frame < 20 && weapon->isActive(); ++frame) {
            step(weapon, c.frameMs);
            ASSERT_LE(x(weapon), 4.9f + NEAR) << "frame " << frame;
        }
        EXPECT_EQ(weapon->isActive(), 0);
        EXPECT_NEAR(x(weapon), 4.9f, NEAR) << "against the wall";
        EXPECT_EQ(weapon->getSpeed(), c.speed);
        EXPECT_FALSE(weapon->isReturning());

        // The next shot flies out normally.
        weapon->initiate();
        step(weapon, 1);
        step(weapon, 1);
        EXPECT_EQ(weapon->isActive(), 1);
        EXPECT_NEAR(weapon->getDistance(), c.speed / 1000.0f, 1e-3f);
    }
}

TEST_F(WeaponTest, AWeaponWithoutOwnerOrSpeedIsNotFired)
{
    auto* loose = static_cast<Weapon*>(manager->createNewEntity("WEAPON"));
    loose->setSpeed(10.0f);
    loose->initiate();
    EXPECT_EQ(loose->isActive(), 0) << "no owner";

    redneck = static_cast<Redneck*>(manager->createNewEntity("REDNECK"));
    Weapon* unconfigured = redneck->getWeapon();
    ASSERT_NE(unconfigured, nullptr);
    EXPECT_EQ(unconfigured->getOwner(), redneck);
    const std::string log = logOf([&] { unconfigured->initiate(); });
    EXPECT_EQ(unconfigured->isActive(), 0) << "speed 0 would never arrive anywhere";
    EXPECT_NE(log.find("<WARNING>"), std::string::npos) << log;

    unconfigured->configure(redneck, 5.0f, -3.0f, false);
    unconfigured->initiate();
    EXPECT_EQ(unconfigured->isActive(), 0);
}

TEST_F(WeaponTest, ABulletWhoseOwnerIsDeletedInFlightGoesIdleAndStaysSafe)
{
    Weapon* bullet = armedRedneck(2.0f, 4.5f, 8.0f, 10.0f, false);
    const int bulletId = bullet->getID();
    bullet->initiate();
    manager->update();
    advanceClock(100);
    manager->update();
    ASSERT_EQ(bullet->isActive(), 1);

    manager->removeAndDeleteLater(redneck);
    manager->update();
    ASSERT_EQ(manager->getEntity(bulletId), bullet) << "the weapon stays with the manager";
    EXPECT_EQ(bullet->getOwner(), nullptr);
    expectParked(bullet);
    for (int frame = 0; frame < 3; ++frame) {
        advanceClock(100);
        manager->update();
    }
    bullet->initiate();
    EXPECT_EQ(bullet->isActive(), 0) << "without an owner it cannot fly";
}

TEST_F(WeaponTest, ARedneckWhoseWeaponIsDeletedHasNone)
{
    redneck = static_cast<Redneck*>(manager->createNewEntity("REDNECK"));
    manager->removeAndDeleteLater(redneck->getWeapon());
    manager->update();
    EXPECT_EQ(redneck->getWeapon(), nullptr);
}

}  // namespace

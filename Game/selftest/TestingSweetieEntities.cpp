// The battery's tests of entities, collisions, the quadtree and the entity
// manager.
#include "selftest/TestingSweetie.h"

#include "core/Timer.h"
#include "entities/Alien.h"
#include "entities/Animation.h"
#include "entities/EntityManager.h"
#include "entities/QuadTree.h"
#include "entities/RenderableEntity.h"
#include "entities/Weapon.h"
#include "graphics/ModelManager.h"
#include "world/EntityData.h"
#include "world/Tile.h"
#include "world/World.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Running count for the tree walks. The callback's void pointer already carries the entity sought,
// so the tally lives here and keeps growing over successive walks until resetQuadTreeHitCount is
// called.
int quadTreeHits = 0;

// Not constexpr like its neighbours because the standard does not promise a constexpr std::sqrt.
const double SQRT_2 = std::sqrt(2.0);
constexpr double QUARTER_PI = 0.7853981633974483;
constexpr double THREE_QUARTER_PI = 2.356194490192345;
constexpr float THREE_QUARTER_PI_F = 2.3561945f;

// Holds the thread until the timer reads at least the given seconds.
void waitUntil(const Timer& timer, float seconds)
{
    // Spins without sleeping, so it returns very soon after the mark is reached. The timer must be
    // running, or the loop never ends.
    while (timer.getElapsedSeconds() < seconds) {
    }
}

EntityData entityRecord(const char* script, float x, float y, float z, float heading, int levelId, bool isWaypoint,
                        int order)
{
    EntityData record;
    // Zeroing the whole record first gives every field not set below a zero, and leaves the last
    // byte of scriptName as its terminator: strncpy is held to one byte less than the array, so a
    // longer name is cut short but still ends properly.
    std::memset(&record, 0, sizeof record);
    std::strncpy(record.scriptName, script, sizeof record.scriptName - 1);
    record.x = x;
    record.y = y;
    record.z = z;
    record.heading = heading;
    record.levelId = levelId;
    record.isWaypoint = isWaypoint;
    record.waypointOrder = order;
    return record;
}

// Two entities with two waypoints each; the waypoints of level id 1 are
// listed out of order.
void buildManagerRecords(std::vector<EntityData>& entities, std::vector<EntityData>& waypoints)
{
    const char* const waypoint = "Waypoint_init.lua";
    // The waypoint of level id 1 with order 1, at (21, 22), goes in first, and its order 0
    // partner, at (20, 21), goes in last. List position and order field therefore disagree for
    // that entity, while for level id 2 they agree.
    waypoints.push_back(entityRecord(waypoint, 21.0f, 0.0f, 22.0f, 0.0f, 1, true, 1));
    entities.push_back(entityRecord("TEST_EntityManagerTestEntity1_init.lua", 10.0f, 11.0f, 12.0f, 90.0f, 1, false, 0));
    waypoints.push_back(entityRecord(waypoint, 15.0f, 0.0f, 16.0f, 0.0f, 2, true, 0));
    entities.push_back(entityRecord("TEST_EntityManagerTestEntity2_init.lua", 13.0f, 14.0f, 15.0f, 45.0f, 2, false, 0));
    waypoints.push_back(entityRecord(waypoint, 16.0f, 0.0f, 17.0f, 0.0f, 2, true, 1));
    waypoints.push_back(entityRecord(waypoint, 20.0f, 0.0f, 21.0f, 0.0f, 1, true, 0));
}

// Takes two steps with a read before, between and after. The entities from buildManagerRecords
// have two waypoints each, so there is one step more than there are gaps between waypoints.
void walkWaypoints(Entity* entity)
{
    entity->getCurrentWaypoint();
    entity->nextWaypoint();
    entity->getCurrentWaypoint();
    entity->nextWaypoint();
    entity->getCurrentWaypoint();
}

// The cast is unchecked: pass only entities that really are RenderableEntity objects and have an
// animation.
float animationDuration(Entity* entity)
{
    return static_cast<RenderableEntity*>(entity)->getAnimation()->getDuration();
}

// Files the entity at (x, 0, z) and counts its leaves with countQuadTreeHits.
void fileAndCount(EntityManager* manager, CollidableEntity* entity, float x, float z)
{
    // The origin has to be set before updateInQuadTree, so that the entity is filed by its new
    // place and not its last one.
    entity->getFrame()->setOrigin(x, 0.0f, z);
    manager->updateInQuadTree(entity);
    // Cleared just before the walk, so the count covers this placing alone.
    resetQuadTreeHitCount();
    manager->getQuadTree()->traverse(countQuadTreeHits, entity);
}

}  // namespace

// Callback for QuadTree::traverse. It compares addresses, so the pointer handed over must have
// been a CollidableEntity pointer when it became void; one of another class in the hierarchy could
// hold a different address. An entity filed in three leaves adds three to the count.
bool countQuadTreeHits(QuadTree* node, void* entity)
{
    if (node->isLeaf()) {
        for (const CollidableEntity* filed : node->entities) {
            if (filed == entity)
                ++quadTreeHits;
        }
    }
    return true;
}

int getQuadTreeHitCount()
{
    return quadTreeHits;
}

void resetQuadTreeHitCount()
{
    quadTreeHits = 0;
}

void TestingSweetie::testEntity()
{
    reinitialiseVideo();
    buildSmallWorld();

    Entity::Type::lookup(Entity::Type::TEST.getName());
    TestEntity e1;
    TestEntity e2;

    e2.setSpeed(0.5f);
    e2.addSpeed(0.5f);
    // Made before the checks, so the 0.4 seconds waited for further down count from here and not
    // from startMoveClock.
    const Timer t;

    // Heading and magnitude are both 1 here, so the two checks hold whichever argument is which.
    e1.setVelocity(1.0f, 1.0f);
    assertNear(e1.getVelocityMagnitude(), 1.0, "TEST FAILURE in testEntity(): velocity magnitude is wrong");
    assertNear(e1.getHeading(), 1.0, "TEST FAILURE in testEntity(): velocity direction is wrong");

    // Length is the root of 1 + 0 + 1, about 1.414, and equal x and z give a heading of a quarter
    // pi.
    const float diagonal[3] = {1.0f, 0.0f, 1.0f};
    e1.setVelocityFromVector(diagonal);
    assertNear(e1.getVelocityMagnitude(), SQRT_2, "TEST FAILURE in testEntity(): velocity magnitude is wrong");
    assertNear(e1.getHeading(), QUARTER_PI, "TEST FAILURE in testEntity(): velocity direction is wrong");

    // Speed and velocity magnitude are separate values: setting the speed to 2 must leave the
    // magnitude at the root of 2.
    e1.setSpeed(2.0f);
    assertNear(e1.getSpeed(), 2.0, "TEST FAILURE in testEntity(): speed is wrong");
    assertNear(e1.getVelocityMagnitude(), SQRT_2,
               "TEST FAILURE in testEntity(): velocity magnitude should not have changed");
    assertNear(e1.getHeading(), QUARTER_PI, "TEST FAILURE in testEntity(): direction should not have changed");

    e1.setVelocityMagnitude(2.0f);
    assertNear(e1.getHeading(), QUARTER_PI, "TEST FAILURE in testEntity(): direction should not have changed");
    assertNear(e1.getSpeed(), 2.0, "TEST FAILURE in testEntity(): speed is wrong");

    e1.setHeading(THREE_QUARTER_PI_F);
    assertNear(e1.getVelocityMagnitude(), 2.0, "TEST FAILURE in testEntity(), velocity magnitude is wrong");
    assertNear(e1.getHeading(), THREE_QUARTER_PI, "TEST FAILURE in testEntity(), velocity direction is wrong");

    // Heading runs from the x axis towards z. With magnitude 2 and heading three quarters of pi, x
    // is 2 times the cosine, about -1.414, and z is 2 times the sine, about 1.414.
    const float* v = e1.getVelocity();
    assertNear(v[0], -SQRT_2, "TEST FAILURE in testEntity(), x component of velocity is wrong");
    assertNear(v[1], 0.0, "TEST FAILURE in testEntity(), y component should always be zero");
    assertNear(v[2], SQRT_2, "TEST FAILURE in testEntity(), z component of velocity is wrong");

    e1.setVelocity(1.0f, 0.0f);
    e1.setSpeed(1.0f);
    e1.startMoveClock();
    waitUntil(t, 0.4f);
    e1.move();
}

void TestingSweetie::testWeapon()
{
    std::printf("TestingSweetie::testWeapon()...\n");
    reinitialiseVideo();
    // Any earlier manager goes first, so the pointer fetched next belongs to a fresh one.
    EntityManager::destroyInstance();
    EntityManager* manager = EntityManager::getInstance();
    buildSmallWorld();

    Entity* owner = manager->createNewEntity("TEST");
    Weapon* weapon = static_cast<Weapon*>(manager->createNewEntity("WEAPON"));
    weapon->configure(owner, 5.0f, 1.0f, true);
    weapon->initiate();

    // Both removals are only requested here and carried out by the flush. Neither pointer may be
    // used after that.
    manager->removeAndDeleteLater(weapon);
    manager->removeAndDeleteLater(owner);
    manager->flushPendingRemovals();
    EntityManager::destroyInstance();
}

void TestingSweetie::testEntityManager()
{
    EntityManager::destroyInstance();
    EntityManager* manager = EntityManager::getInstance();
    World::destroyInstance();
    World::getInstance()->create(17, 43, 1.32f);

    Entity* e = manager->createNewEntity(Entity::Type::ENTITY_MANAGER_TEST.getName());
    // The group is looked up first and its iterator checked, since reading through the end
    // iterator would be undefined.
    const auto group = manager->getEntitiesByType().find(e->getType());
    if (group != manager->getEntitiesByType().end())
        group->second.find(e->getID());
    manager->getEntities().find(e->getID());
    manager->getEntity(e->getID());

    // Starts again with a new manager, so that the entity made above is not among those picked out
    // by position below.
    EntityManager::destroyInstance();
    manager = EntityManager::getInstance();
    World::destroyInstance();
    World::getInstance()->create(17, 43, 1.32f);

    std::vector<EntityData> entities;
    std::vector<EntityData> waypoints;
    buildManagerRecords(entities, waypoints);
    manager->loadEntities(entities);
    manager->loadEntities(waypoints);

    // Relies on the container's order: the first entry must be the entity whose script sets a
    // duration of 1, the second the one that sets 2. At least two entries must have been loaded.
    auto byId = manager->getEntities().begin();
    Entity* entity1 = byId->second;
    Entity* entity2 = (++byId)->second;
    walkWaypoints(entity1);
    walkWaypoints(entity2);

    // Must come before the duration checks, which read what the entities' update scripts leave
    // behind.
    manager->update();

    assertNear(animationDuration(entity1), 1.0,
               "TEST FAILURE in testEntityManager(): testEntity1 update script did not run correctly.");
    assertNear(animationDuration(entity2), 2.0,
               "TEST FAILURE in testEntityManager(): testEntity2 update script did not run correctly.");

    // Removed twice on purpose: the second call covers an entity that is no longer indexed. Both
    // calls must precede the delete, while the pointer is still valid.
    manager->removeEntity(entity1);
    manager->removeEntity(entity1);
    // Out of every index now, so nothing else would ever free it.
    delete entity1;

    World::destroyInstance();
    EntityManager::destroyInstance();
}

void TestingSweetie::testQuadTree()
{
    World::destroyInstance();
    World::getInstance()->create(32, 32, 1.0f);
    // This tree belongs to the caller, apart from the one fetched from the manager, and is freed
    // at once.
    delete QuadTree::create(5);

    EntityManager* manager = EntityManager::getInstance();
    CollidableEntity* e =
        static_cast<CollidableEntity*>(manager->createNewEntity(Entity::Type::ENTITY_MANAGER_TEST.getName()));
    e->setCollisionCircle(2.5f);

    // With radius 2.5 the circle spans 22.5 to 27.5 on both axes here. The next call moves the
    // same entity, whose circle then spans 27.5 to 32.5, beyond the 32 the world was created with.
    fileAndCount(manager, e, 25.0f, 25.0f);
    fileAndCount(manager, e, 30.0f, 30.0f);

    World::destroyInstance();
}

void TestingSweetie::testCollision()
{
    theAlien = nullptr;
    buildSmallWorld();

    TestCollidableEntity a;
    TestCollidableEntity b;
    TestCollidableEntity* c = new TestCollidableEntity();
    TestCollidableEntity* d = new TestCollidableEntity();
    TestCollidableEntity* e = new TestCollidableEntity();

    a.setCollisionCircle(5.0f);
    b.setCollisionCircle(1.0f);
    // The radii add up to 6. The moves of 5, 0.99 and 0.02 bring the total to 5.99 and then 6.01,
    // just inside and just outside touching distance.
    a.getFrame()->translateWorld(5.0f, 0.0f, 0.0f);
    a.getFrame()->translateWorld(0.99f, 0.0f, 0.0f);
    a.getFrame()->translateWorld(0.02f, 0.0f, 0.0f);
    *a.getFrame() = GLFrame();
    *b.getFrame() = GLFrame();

    a.getFrame()->setOrigin(2.0f, 0.0f, 4.0f);
    a.setCollisionCircle(1.0f);
    const float aVelocity[3] = {1.0f, 0.0f, -2.0f};
    a.setVelocityFromVector(aVelocity);
    b.getFrame()->setOrigin(1.0f, 0.0f, 2.0f);
    b.setCollisionCircle(2.0f);

    // Where A must end: pushed along the line from B until the circles touch.
    const float* pa = a.getFrame()->getOrigin();
    const float* pb = b.getFrame()->getOrigin();
    const float delta[3] = {pa[0] - pb[0], pa[1] - pb[1], pa[2] - pb[2]};
    const float distance = std::sqrt(delta[0] * delta[0] + delta[1] * delta[1] + delta[2] * delta[2]);
    const float push = a.getCollisionRadius() + b.getCollisionRadius() - distance;
    // Delta is (1, 0, 2), the distance about 2.236 and the push 3 - 2.236 = 0.764, so A should end
    // near (2.342, 4.683). This is worked out before collideAndRespond because pa is a pointer to
    // A's origin, not a copy, and the response moves A.
    const float expectedX = pa[0] + delta[0] / distance * push;
    const float expectedZ = pa[2] + delta[2] / distance * push;

    a.collideAndRespond(&b);
    assertNear(a.getFrame()->getOriginX(), expectedX, "");
    assertNear(a.getFrame()->getOriginZ(), expectedZ, "");

    World::destroyInstance();
    World* world = World::getInstance();
    world->create(10, 10, 1.0f);
    // The texture counts are set before construct, and the walls are switched on only once the
    // tiles have been built.
    world->setNumFloorTextures(1);
    world->setNumWallTextures(1);
    world->setNumRoofTextures(2);
    world->construct();
    world->getTile(5, 5)->setWallActive(3, true);
    world->getTile(5, 5)->setWallActive(0, true);

    TestCollidableEntity f;
    f.setCollisionCircle(1.0f);
    const float fVelocity[3] = {0.1f, 0.0f, 0.1f};
    f.setVelocityFromVector(fVelocity);
    // The circle reaches 5 on both axes, and the velocity points towards larger x and z.
    f.getFrame()->setOrigin(4.0f, 0.0f, 4.0f);
    f.collideWithWorld();

    for (TestCollidableEntity* far : {c, d, e})
        far->setCollisionCircle(5.0f);
    // Both centres coincide, the extreme case of an overlap: the distance between them is zero.
    c->getFrame()->setOrigin(69.0f, 0.0f, 69.0f);
    d->getFrame()->setOrigin(69.0f, 0.0f, 69.0f);
    EntityManager::getInstance();

    float distSq = 0.0f;
    if (c->collidesWith(d, &distSq)) {
        // Each entity keeps its own collidees, so the contact is recorded on both sides.
        c->addCollidee(d);
        d->addCollidee(c);
    }
    c->getCurrentCollidee();
    d->getCurrentCollidee();
    c->nextCollidee();

    // The entities a, b and f live until the function returns, so their destructors run after the
    // world has gone.
    World::destroyInstance();
    // Not the manager's: the test frees them itself.
    delete e;
    delete d;
    delete c;
}

void TestingSweetie::testRenderedEntity()
{
    ModelManager* models = ModelManager::getInstance();
    models->init();

    // The registry keeps a pointer under the name for the rest of the run,
    // so the type outlives the test.
    static const Entity::Type renderedType("TEST_RENDERED_ENTITY");
    RenderableEntity* entity = new RenderableEntity(&renderedType);

    const int id = models->loadModel("Assets\\TestModels\\cubie.rtg", 1.0f);
    Model* model = models->getModel(id);
    entity->getAnimation()->setFrames(0, 9, 1.0f);
    entity->setModel(model);

    // The entity was given a model owned by the manager, so it must not be drawn from here on.
    models->unloadAllModels();
    delete entity;
}

void TestingSweetie::testAlien()
{
    Alien alien;
    alien.setExtraInt3(1);
    alien.setExtraInt2(2);
}

void TestingSweetie::testAnimation()
{
    Animation animation(0, 9, 1.0f);
    // One frame on, past the clock, wrapping from the end frame to the start
    // frame as the clock's advance does.
    const auto stepByHand = [&animation] {
        // The step comes before the comparison, so the end frame itself is still shown: 8 goes to
        // 9, and 9 goes to 10 and at once back to 0.
        if (++animation.currentFrame > animation.endFrame)
            animation.currentFrame = animation.startFrame;
    };
    stepByHand();
    animation.reset();
    // A whole ten-frame cycle, passing the end frame once.
    for (int i = 0; i < 10; ++i)
        stepByHand();

    const Timer timer;
    // Ten frames in one second make 0.1 seconds a frame, so 0.45 falls midway between two frame
    // changes, where a small delay does not matter.
    waitUntil(timer, 0.45f);
    animation.update();

    animation.setDuration(2.0f);
    // Replaces the range and also the duration of 2 set just before.
    animation.setFrames(1, 2, 3.0f);
}

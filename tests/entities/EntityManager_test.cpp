// The entity manager: creation by type name and its fatal path, the three
// indexes, removal at the safe point, teardown, the quadtree it keeps and the
// collision pass.
#include "EntitiesFixture.h"

#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/EntityManagerTestEntity.h"
#include "entities/EntityParticle.h"
#include "entities/QuadTree.h"
#include "entities/Redneck.h"
#include "entities/Weapon.h"
#include "game/GlobalState.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

using EntityManagerTest = EntitiesTest;
using EntityManagerDeathTest = EntitiesTest;

// Ids for entities a test builds itself, far above what the counter reaches.
constexpr int TRACKED_ID = 1000000;

// Looks for the entity in the lists of the nodes that traverse() visits, whatever the entity
// itself believes about its nodes. The lambda captures nothing, so the search state travels
// through the user pointer. The const_cast is needed to call traverse() on a const tree; the
// callback changes no node.
bool inAnyLeaf(const QuadTree* root, const CollidableEntity* entity)
{
    struct Search {
        const CollidableEntity* entity;
        bool found = false;
    } search{entity};
    const_cast<QuadTree*>(root)->traverse(
        [](QuadTree* node, void* user) {
            Search& s = *static_cast<Search*>(user);
            // Or-ing keeps an earlier hit when later nodes do not hold the entity.
            s.found |= std::count(node->entities.begin(), node->entities.end(), s.entity) > 0;
            return true;
        },
        &search);
    return search.found;
}

TEST_F(EntityManagerTest, ACreatedEntityIsNumberedFiledEverywhereAndCurrent)
{
    Entity* cow = manager->createNewEntity("COW");
    ASSERT_NE(cow, nullptr);
    EXPECT_EQ(cow->getType(), &Entity::Type::COW);
    EXPECT_TRUE(cow->isCollidable());
    EXPECT_EQ(manager->getCurrentEntity(), cow);
    EXPECT_EQ(manager->getEntity(cow->getID()), cow);
    EXPECT_EQ(manager->getEntitiesByType().at(&Entity::Type::COW).at(cow->getID()), cow);
    // An entity that has been given no texture is filed under texture 0.
    EXPECT_EQ(manager->getEntitiesByTexture().at(0u).at(cow->getID()), cow);
    // The next id is still free, which makes it a lookup that must miss. The size check after it
    // would catch a lookup that inserts an empty entry.
    EXPECT_EQ(manager->getEntity(cow->getID() + 1), nullptr);
    EXPECT_EQ(manager->getEntities().size(), 1u) << "a lookup adds nothing";

    const int first = cow->getID();
    Entity* second = manager->createNewEntity("POWERUP");
    EXPECT_EQ(second->getID(), first + 1);
    EXPECT_EQ(manager->getCurrentEntity(), second);

    // Ids are never reused: not after a teardown, not by a new manager.
    manager->deleteAllEntities();
    EXPECT_EQ(manager->createNewEntity("COW")->getID(), first + 2);
    EntityManager::destroyInstance();
    // The fixture's pointer dangles once the instance is destroyed, so it has to be fetched again
    // before use.
    manager = EntityManager::getInstance();
    EXPECT_EQ(manager->createNewEntity("COW")->getID(), first + 3);
}

TEST_F(EntityManagerTest, EachTypeBuildsItsClassAndAnActorsPartsTakeTheIdsBeforeIt)
{
    using Check = bool (*)(Entity*);
    // typeid demands exactly CollidableEntity; a dynamic_cast would also accept the classes
    // derived from it.
    const Check plain = [](Entity* e) { return typeid(*e) == typeid(CollidableEntity); };
    const Check weapon = [](Entity* e) { return dynamic_cast<Weapon*>(e) != nullptr; };
    const struct {
        const char* name;
        Check isItsClass;
        std::vector<const Entity::Type*> partsFirst;  // created by its constructor, in order
    } cases[] = {
        {"ALIEN", [](Entity* e) { return dynamic_cast<Alien*>(e) != nullptr; },
         {&Entity::Type::PROBE, &Entity::Type::CLONE}},
        {"CLONE", [](Entity* e) { return dynamic_cast<Clone*>(e) != nullptr; }, {}},
        {"WEAPON", weapon, {}},
        {"PROBE", weapon, {}},
        {"REDNECK", [](Entity* e) { return dynamic_cast<Redneck*>(e) != nullptr; }, {&Entity::Type::WEAPON}},
        {"PARTICLE", [](Entity* e) { return dynamic_cast<EntityParticle*>(e) != nullptr; }, {}},
        {"ENTITY_MANAGER_TEST", [](Entity* e) { return dynamic_cast<EntityManagerTestEntity*>(e) != nullptr; }, {}},
        {"WAYPOINT", plain, {}},
        {"STATIC", plain, {}},
        {"STATIC_SHADOWED", plain, {}},
        {"COW", plain, {}},
        {"POWERUP", plain, {}},
        {"TEST", plain, {}},
    };
    for (const auto& c : cases) {
        // The extra cow is there to read the id counter: what is created next gets its id plus
        // one. For ALIEN the probe takes first, the clone first + 1 and the alien itself first +
        // 2.
        const int first = manager->createNewEntity("COW")->getID() + 1;
        Entity* entity = manager->createNewEntity(c.name);
        ASSERT_NE(entity, nullptr) << c.name;
        EXPECT_EQ(entity->getType(), Entity::Type::lookup(c.name)) << c.name;
        EXPECT_TRUE(c.isItsClass(entity)) << c.name;
        EXPECT_EQ(entity->getID(), first + int(c.partsFirst.size())) << c.name;
        // Creating the parts must not leave one of them current; the entity that was asked for has
        // to be.
        EXPECT_EQ(manager->getCurrentEntity(), entity) << c.name;
        for (std::size_t i = 0; i < c.partsFirst.size(); ++i) {
            const Entity* part = manager->getEntity(first + int(i));
            ASSERT_NE(part, nullptr) << c.name;
            EXPECT_EQ(part->getType(), c.partsFirst[i]) << c.name << " part " << i;
        }
    }
}

TEST_F(EntityManagerTest, TheTestEntitysUpdateOnlyRecordsThatItRan)
{
    auto* probe = static_cast<EntityManagerTestEntity*>(makeEntity("ENTITY_MANAGER_TEST", 2.5f, 2.5f, 0.5f));
    CollidableEntity* plain = makeEntity("COW", 2.5f, 2.5f, 0.5f);
    EXPECT_FALSE(probe->wasUpdated());
    // Both out of the tree: a collidable update files an entity again.
    probe->removeFromQuadTree();
    plain->removeFromQuadTree();
    // After the pass the cow is back in the tree through its own update, while the test entity is
    // not, which shows that its update does nothing but set the flag.
    manager->update();
    EXPECT_TRUE(probe->wasUpdated());
    EXPECT_TRUE(probe->getQuadTreeNodes().empty());
    EXPECT_FALSE(plain->getQuadTreeNodes().empty());
}

TEST_F(EntityManagerDeathTest, AnUnknownTypeNameEndsTheProcessAfterItsLogLine)
{
    // This is a regular expression, so the brackets and parentheses are escaped, and the source
    // line is matched as any number to survive edits. Type names are case-sensitive: "cow" is
    // unknown although "COW" exists.
    const char* const line = "<ERROR> \\[EntityManager.cpp:[0-9]+\\]\tEntityManager::createNewEntity\\(\\): "
                             "UNKNOWN ENTITY TYPE: cow\n";
    // Log lines go to standard output; the death test reads standard error.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            manager->createNewEntity("cow");
        },
        testing::ExitedWithCode(1), line);
    // A script asking for the same name must meet the same end. The statement runs in the death
    // test's child process, so redirecting standard output there does not affect the test run
    // itself.
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);
            runLua("c_EntityCreate('cow')");
        },
        testing::ExitedWithCode(1), line);
}

TEST_F(EntityManagerTest, AQueuedEntityLeavesAtTheSafePointOnceAndNothingPointsToIt)
{
    int deletions = 0;
    auto* doomed = new TrackedEntity(TRACKED_ID, &deletions);
    auto* owner = new TrackedEntity(TRACKED_ID + 1, &deletions);
    manager->addEntity(doomed);
    manager->addEntity(owner);
    // From here the test gathers the kinds of reference a removal has to clear: the owner's
    // partner pointer, its collidee list, the quadtree, the current entity and the manager's
    // indexes.
    owner->partner = doomed;
    doomed->setCollisionCircle(0.5f);
    owner->setCollisionCircle(0.5f);
    // Neither entity was moved, so the two circles coincide and each lands in the other's list.
    manager->detectCollisions();
    ASSERT_EQ(owner->getCurrentCollidee(), doomed);
    ASSERT_TRUE(inAnyLeaf(manager->getQuadTree(), doomed));
    manager->setCurrentEntity(doomed);

    manager->removeAndDeleteLater(doomed);
    // Queuing twice must not delete twice; the deletion count of 1 after the flush checks it.
    manager->removeAndDeleteLater(doomed);
    EXPECT_EQ(manager->getEntity(TRACKED_ID), doomed) << "still there until the flush";
    // Until the flush the entity stays valid, so code that still holds it during a frame can go on
    // using it.
    EXPECT_EQ(deletions, 0);

    manager->flushPendingRemovals();
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(manager->getEntity(TRACKED_ID), nullptr);
    EXPECT_EQ(manager->getEntitiesByType().at(&Entity::Type::TEST).count(TRACKED_ID), 0u);
    EXPECT_EQ(manager->getEntitiesByTexture().at(0u).count(TRACKED_ID), 0u);
    EXPECT_EQ(manager->getCurrentEntity(), nullptr);
    EXPECT_EQ(owner->partner, nullptr);
    // One notice arrives, although the entity was queued twice.
    EXPECT_EQ(owner->forgotten, std::vector<const Entity*>{doomed});
    EXPECT_TRUE(owner->noMoreCollidees());
    EXPECT_TRUE(owner->getCollidees().empty());
    // The first flush must have emptied the queue, or this one would delete freed memory.
    manager->flushPendingRemovals();
    EXPECT_EQ(deletions, 1);

    // Only what the manager holds can be queued; removal alone deletes nothing.
    TrackedEntity loose(TRACKED_ID + 2, &deletions);
    // This entity lives on the stack, so queuing it has to be ignored: deleting it would be
    // undefined behaviour.
    manager->removeAndDeleteLater(&loose);
    manager->flushPendingRemovals();
    EXPECT_EQ(deletions, 1);
    // removeEntity() takes the entity out at once and hands ownership back to the caller, hence
    // the delete at the end of the test. The second call finds nothing and reports false.
    EXPECT_TRUE(manager->removeEntity(owner));
    EXPECT_FALSE(manager->removeEntity(owner));
    EXPECT_EQ(manager->getEntitiesByType().count(&Entity::Type::TEST), 0u) << "an empty group goes";
    EXPECT_FALSE(inAnyLeaf(manager->getQuadTree(), owner));
    EXPECT_EQ(deletions, 1);
    delete owner;
}

TEST_F(EntityManagerTest, DeletingAllEntitiesLeavesNoEntityNoCurrentAndNoQuadTree)
{
    int deletions = 0;
    auto* queued = new TrackedEntity(TRACKED_ID, &deletions);
    manager->addEntity(queued);
    manager->addEntity(new TrackedEntity(TRACKED_ID + 1, &deletions));
    makeEntity("COW", 1.0f, 1.0f, 0.5f);
    // Now the entity is both in the indexes and in the removal queue, and the teardown must delete
    // it just once.
    manager->removeAndDeleteLater(queued);

    manager->deleteAllEntities();
    EXPECT_EQ(deletions, 2) << "the queued entity is deleted with the rest, once";
    EXPECT_TRUE(manager->getEntities().empty());
    EXPECT_TRUE(manager->getEntitiesByType().empty());
    EXPECT_TRUE(manager->getEntitiesByTexture().empty());
    EXPECT_EQ(manager->getCurrentEntity(), nullptr);
    EXPECT_EQ(manager->getQuadTree(), nullptr);
    // The queue must not outlive the teardown, and update() has to cope with having neither
    // entities nor a quadtree.
    manager->flushPendingRemovals();
    manager->update();
    EXPECT_EQ(deletions, 2);
}

TEST_F(EntityManagerTest, ANewQuadTreeTakesOverTheEntitiesFiledInTheOldOne)
{
    // At x = 12.5 with radius 0.5 the circle begins at 12, beyond the level's edge at 10, so no
    // leaf takes it.
    CollidableEntity* cow = makeEntity("COW", 12.5f, 3.5f, 0.5f);
    EXPECT_TRUE(cow->getQuadTreeNodes().empty()) << "off the 10 x 10 level";
    // Creating the larger world replaces the quadtree, and the cow now fits inside. It must be
    // filed without any call on the cow itself.
    World::getInstance()->create(20, 20, 1.0f);
    const QuadTree* root = manager->getQuadTree();
    ASSERT_FALSE(cow->getQuadTreeNodes().empty());
    EXPECT_TRUE(inAnyLeaf(root, cow));
    // 2.5 is 4 * 0.625, so the centre sits on a leaf boundary in both directions. The radius of
    // 0.5 is less than a leaf's width, so the circle reaches the four leaves around that corner
    // and no others.
    cow->getFrame()->setOrigin(2.5f, 0.0f, 2.5f);
    manager->updateInQuadTree(cow);
    EXPECT_EQ(cow->getQuadTreeNodes().size(), 4u) << "on a corner of 0.625-wide leaves";
}

TEST_F(EntityManagerTest, TheCollisionPassRecordsAPairOncePerSharedLeafFromBothSides)
{
    // Leaves of 2 x 2.
    World::getInstance()->create(64, 64, 1.0f);
    // In the second row A covers x from 1 to 3 and z from 0 to 2, which is two leaves; B covers z
    // from 1.5 to 3.5 and so four, two of them A's. The pair meets once in each shared leaf, so it
    // is recorded twice. In the third row the centres are 1.41 apart and the radii add up to 0.4,
    // so sharing a leaf is not enough.
    const struct {
        float ax, az, bx, bz, radius;
        std::size_t entries;
    } cases[] = {
        {1.0f, 1.0f, 2.5f, 1.0f, 1.0f, 1},  // A fills leaf (0, 0); B straddles it and (1, 0)
        {2.0f, 1.0f, 2.0f, 2.5f, 1.0f, 2},  // both straddle x = 2; B also z = 2
        {0.5f, 0.5f, 1.5f, 1.5f, 0.2f, 0},  // one leaf, apart
        {5.0f, 5.0f, 30.0f, 30.0f, 1.0f, 0},
    };
    for (const auto& c : cases) {
        CollidableEntity* a = makeEntity("COW", c.ax, c.az, c.radius);
        CollidableEntity* b = makeEntity("COW", c.bx, c.bz, c.radius);
        manager->detectCollisions();
        EXPECT_EQ(std::count(a->getCollidees().begin(), a->getCollidees().end(), b), long(c.entries));
        // Size and count together show that B's list holds A and nothing else.
        EXPECT_EQ(b->getCollidees().size(), c.entries);
        EXPECT_EQ(std::count(b->getCollidees().begin(), b->getCollidees().end(), a), long(c.entries));
        EXPECT_EQ(manager->getCurrentEntity(), b) << "the highest id stays current";
        manager->deleteAllEntities();
        // deleteAllEntities() took the quadtree with it, so the next row needs a new one to file
        // its entities in.
        manager->createQuadTree();
    }

    CollidableEntity* a = makeEntity("COW", 1.0f, 1.0f, 1.0f);
    CollidableEntity* b = makeEntity("COW", 2.5f, 1.0f, 1.0f);
    manager->detectCollisions();
    ASSERT_EQ(a->getCurrentCollidee(), b);
    b->getFrame()->setOrigin(9.0f, 0.0f, 9.0f);
    // The frame was moved directly, so the tree has to be told. At (9, 9) the cow is 11.3 away
    // from the other, far more than the radii's sum of 2.
    manager->updateInQuadTree(b);
    manager->detectCollisions();
    EXPECT_TRUE(a->getCollidees().empty()) << "every pass starts the lists afresh";
}

TEST_F(EntityManagerTest, TheDumpListsEveryTypeGroupWithItsEntities)
{
    Entity* cow = manager->createNewEntity("COW");
    Entity* powerup = manager->createNewEntity("POWERUP");
    char expected[256];
    // The type index is keyed by the address of the type, so the order of the groups depends on
    // where the two objects lie in memory. The expected text is built in whichever order applies.
    const bool cowFirst = &Entity::Type::COW < &Entity::Type::POWERUP;
    const Entity* firstEntity = cowFirst ? cow : powerup;
    const Entity* secondEntity = cowFirst ? powerup : cow;
    // PRIXPTR prints the address in upper-case hex without a prefix. Text cut off at the buffer's
    // end would make the comparison fail, not pass.
    std::snprintf(expected, sizeof expected,
                  "DUMPING ENTITIES BY TYPE:\ntype=%s\n\tid=%d entity=%" PRIXPTR "\ntype=%s\n\tid=%d entity=%" PRIXPTR
                  "\n",
                  firstEntity->getType()->getName().c_str(), firstEntity->getID(),
                  reinterpret_cast<std::uintptr_t>(firstEntity), secondEntity->getType()->getName().c_str(),
                  secondEntity->getID(), reinterpret_cast<std::uintptr_t>(secondEntity));
    // The whole captured output is compared, so an extra line or group fails as well.
    EXPECT_EQ(logOf([&] { manager->dumpEntitiesByType(); }), expected);
}

}  // namespace

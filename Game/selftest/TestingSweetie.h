#ifndef KAVREL_SELFTEST_TESTINGSWEETIE_H
#define KAVREL_SELFTEST_TESTINGSWEETIE_H

/*
  TestingSweetie is the program's own battery of developer tests: it drives
  the real subsystems (entities, the entity manager and its quadtree, the
  allocator, timers and their script functions, textures, models, the world
  and its shadows, the screens, the console and the credits cube) in a fixed
  order and reports on standard output only. A failed numeric check prints
  its message, as a rule a line beginning "TEST FAILURE in ", and the battery
  goes on. Five tests show a screen and run until Escape is held.

  The battery needs the Lua state and the console that Game::init creates:
  whoever runs it calls Game::init first, then runAllTests, and Game::shutdown
  afterwards. Nothing in the game itself calls it.

  Every test recreates the singletons it needs and leaves the rest as it
  finds it, so the tests run in the state the earlier ones leave. Each video
  re-initialisation replaces the screen surface, so the console is moved
  onto the new one at once; SDL keeps the GL context across it, so textures
  and display lists made before it stay usable. In the new window every key
  reads up until it is pressed there, so the Escape that ends one test
  cannot end the next one as well.

  The harness is not an Object and has no fields; the count of failed checks
  lives beside it, so that a driver can turn it into an exit status.
*/

#include "entities/CollidableEntity.h"
#include "entities/Entity.h"
#include "core/Object.h"

#include <string>

class GLFrame;
class QuadTree;

class TestingSweetie {
public:
    // The test entity of testEntity: an Entity of type TEST that does nothing
    // of its own.
    class TestEntity : public Entity {
    public:
        TestEntity();
        ~TestEntity() override;
        void update() override;
        void clampStep(float step[3]) override;
        // Starts the move clock by hand, so that the next move covers the
        // time from now.
        void startMoveClock();
    };

    // The collidable test entity of testCollision, on the stack and the heap.
    class TestCollidableEntity : public CollidableEntity {
    public:
        TestCollidableEntity();
        ~TestCollidableEntity() override;
    };

    // An Object that says when it is built and destroyed.
    class TestObject : public Object {
    public:
        TestObject();
        ~TestObject() override;
    };

    // The harness, created on the first call.
    static TestingSweetie* getInstance();
    // Deletes the harness; the next getInstance creates a new one.
    static void destroyInstance();

    // The whole battery in its fixed order. Needs Game::init to have run.
    void runAllTests();

    // Number of failed checks since the program started.
    static int getFailureCount();

    // Prints message and a line break when |actual - expected| > tolerance;
    // a difference equal to the tolerance, or a NaN, passes.
    void assertNear(double actual, double expected, const std::string& message, double tolerance = 1e-6);
    // Nine checks of origin, forward and up, component by component.
    void assertFramesNear(GLFrame* a, GLFrame* b);
    // Prints "node = 0x........" and a line break; returns true.
    bool printNode(const void* node);
    // A 10 x 10 world with a few walls and floor textures, constructed.
    void buildTestWorld();
    // The start-up of the interactive tests that need the menus and the HUD.
    void setupTestEnvironment();

    // The battery's tests, in the order runAllTests calls them.
    void testWorldLoad();
    void testOutroScreen();
    void testEntity();
    void testMemManager();
    void testWeapon();
    void testEntityManager();
    void testShadows();
    void testLoadScreen();
    void testTimerRegistry();
    void testRubics();
    void emptySlot1();
    void testMenuManager();
    void testQuadTree();
    void testLua();
    void testCollision();
    void testRenderedEntity();
    void testModelManager();
    void testAlien();
    void testAnimation();
    void testTexturedTiles();
    void testInputManager();
    void testBaseObject();
    void emptySlot2();
    void testTextureManager();

private:
    TestingSweetie() = default;
    virtual ~TestingSweetie();
    TestingSweetie(const TestingSweetie&) = delete;
    TestingSweetie& operator=(const TestingSweetie&) = delete;

    // Opens the 800 x 600 window anew with the game's GL defaults, with every
    // key up until it is pressed in it, and moves the console onto the new
    // screen surface, which replaces the one it drew on.
    static void reinitialiseVideo();
    // The world of testEntity: 5 x 5 tiles of size 1, constructed.
    static void buildSmallWorld();
};

// Visitor for QuadTree::traverse: counts, in the leaves only, the entries
// that are the given entity. Always true, so the whole tree is walked.
bool countQuadTreeHits(QuadTree* node, void* entity);
// The count that countQuadTreeHits adds to; testQuadTree sets it to 0
// before each walk.
int getQuadTreeHitCount();
void resetQuadTreeHitCount();

#endif

/*
 * Drives the developer tests in one fixed order and gives them the ground they share: a numeric
 * check that counts failures, a fresh window, two small worlds and a full start-up for the
 * interactive screens. The harness and the failure count are file-level state, so the count
 * outlives a harness that is deleted and created again. The world and environment builders work on
 * the program's own singletons, so what one test leaves there the next one meets. In the start-up
 * the window comes first, because the texture, skybox and lighting calls after it need a GL
 * context.
 */
#include "selftest/TestingSweetie.h"

#include "core/GLFrame.h"
#include "core/ToString.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "game/MenuManager.h"
#include "graphics/Camera.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstdio>

namespace {

TestingSweetie* instance = nullptr;
int failureCount = 0;

constexpr int SCREEN_WIDTH = 800;
constexpr int SCREEN_HEIGHT = 600;
constexpr int SCREEN_BPP = 32;

}  // namespace

TestingSweetie::TestEntity::TestEntity() : Entity(&Type::TEST) {}

TestingSweetie::TestEntity::~TestEntity() = default;

void TestingSweetie::TestEntity::update() {}

void TestingSweetie::TestEntity::clampStep(float[3]) {}

// The clock and the reading of it go back to zero together; a lastMoveTime kept from before the
// reset would be later than the restarted timer's own time.
void TestingSweetie::TestEntity::startMoveClock()
{
    moveTimer.reset();
    lastMoveTime = 0.0f;
    moveStarted = 1;
}

TestingSweetie::TestCollidableEntity::TestCollidableEntity() : CollidableEntity(&Type::TEST) {}

TestingSweetie::TestCollidableEntity::~TestCollidableEntity() = default;

TestingSweetie::TestObject::TestObject()
{
    std::printf("TestObject constructed.\n");
}

TestingSweetie::TestObject::~TestObject()
{
    std::printf("TestObject destructed.\n");
}

TestingSweetie* TestingSweetie::getInstance()
{
    if (!instance)
        instance = new TestingSweetie();
    return instance;
}

// Clearing the pointer makes getInstance build a new harness, and makes a second call harmless,
// since deleting null does nothing. failureCount is left as it is.
void TestingSweetie::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

TestingSweetie::~TestingSweetie() = default;

int TestingSweetie::getFailureCount()
{
    return failureCount;
}

// The order is part of the tests: testWorldLoad leaves its level loaded, testShadows ends with no
// world, and testTextureManager, the last, ends with no texture manager. Moving a call changes the
// state its neighbours start from.
void TestingSweetie::runAllTests()
{
    testWorldLoad();
    testOutroScreen();
    testEntity();
    testMemManager();
    testWeapon();
    testEntityManager();
    testShadows();
    testLoadScreen();
    testTimerRegistry();
    testRubics();
    emptySlot1();
    testMenuManager();
    testQuadTree();
    testLua();
    testCollision();
    testRenderedEntity();
    testModelManager();
    testAlien();
    testAnimation();
    testTexturedTiles();
    testInputManager();
    testBaseObject();
    emptySlot2();
    testTextureManager();
}

void TestingSweetie::emptySlot1() {}

void TestingSweetie::emptySlot2() {}

// For expected 1.5 and tolerance 0.1, a reading of 1.56 passes, while 1.62 raises the count and
// prints the message. An empty message still prints its line break.
void TestingSweetie::assertNear(double actual, double expected, const std::string& message, double tolerance)
{
    // Written so that a NaN on either side passes, as the comparison is false.
    if (std::fabs(actual - expected) > tolerance) {
        ++failureCount;
        std::printf("%s\n", message.c_str());
    }
}

// Each component that differs adds one failure and a blank line, so one bad frame can count up to
// nine. The default tolerance is absolute: from 16 upward neighbouring floats lie more than 1e-6
// apart, so such components must match exactly.
void TestingSweetie::assertFramesNear(GLFrame* a, GLFrame* b)
{
    const float* const partsA[3] = {a->getOrigin(), a->getForward(), a->getUp()};
    const float* const partsB[3] = {b->getOrigin(), b->getForward(), b->getUp()};
    for (int part = 0; part < 3; ++part) {
        for (int i = 0; i < 3; ++i)
            assertNear(partsA[part][i], partsB[part][i], "");
    }
}

bool TestingSweetie::printNode(const void* node)
{
    std::printf("node = %s\n", toString(node).c_str());
    return true;
}

void TestingSweetie::reinitialiseVideo()
{
    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    SDL_Surface* screen = video->init(SCREEN_WIDTH, SCREEN_HEIGHT, SCREEN_BPP);
    video->initGL();
    // The key that ended the last test may still be down; the next test must
    // not take it for its own.
    SDL_InputManager::releaseHeldKeys();
    // Setting the mode frees the surface the console blitted onto; it keeps
    // its own place and size on the new one.
    if (console) {
        // Width and height come from the console's own surface, not from the screen that init has
        // just replaced. The casts match the 16-bit fields of SDL_Rect.
        const SDL_Rect rect = {static_cast<Sint16>(console->DispX), static_cast<Sint16>(console->DispY),
                               static_cast<Uint16>(console->ConsoleSurface->w),
                               static_cast<Uint16>(console->ConsoleSurface->h)};
        CON_Transfer(console, screen, rect);
    }
}

// The old world is dropped first, so nothing of an earlier level carries over.
void TestingSweetie::buildSmallWorld()
{
    World::destroyInstance();
    World* world = World::getInstance();
    world->create(5, 5, 1.0f);
    world->setNumFloorTextures(1);
    world->setNumWallTextures(1);
    world->setNumRoofTextures(2);
    world->construct();
}

// Tiles can be edited only after create has made them, and construct comes last so that it sees
// the finished walls and textures. The texture numbers stay below the counts set here: floors use
// up to 2 of 3, walls up to 1 of 2. Unlike buildSmallWorld, this reuses the current World
// instance.
void TestingSweetie::buildTestWorld()
{
    World* world = World::getInstance();
    world->create(10, 10, 1.0f);
    world->getTile(1, 2)->setWallActive(3, true);
    world->setNumFloorTextures(3);
    world->setNumWallTextures(2);
    world->getTile(1, 1)->setFloorTexture(1);
    world->getTile(3, 3)->setFloorTexture(2);
    Tile* corner = world->getTile(1, 1);
    corner->setWallActive(0, true);
    corner->setWallHeight(0, 10.0f);
    corner->setWallTexture(0, 1);
    world->getTile(3, 2)->setWall(3, true, 0, 5.0f);
    world->construct();
}

void TestingSweetie::setupTestEnvironment()
{
    Game* game = Game::getInstance();
    // The state stays NONE while the subsystems are set up and becomes INTRO only as the last
    // step.
    game->setState(Game::NONE);

    reinitialiseVideo();

    EntityManager::destroyInstance();
    EntityManager::getInstance();
    World::getInstance();
    SDL_Events::getInstance();

    SDL_InputManager* input = SDL_InputManager::getInstance();
    TextureManager::getInstance();
    input->initJoystick();
    ModelManager::getInstance()->init();

    // Higher than the game's chase camera, and without its look-ahead.
    Camera* camera = Camera::getInstance();
    camera->init(0.0f, 0.0f, 0.0f);
    camera->setOffsets(0.0f, 6.0f, 8.0f);
    camera->turnRate = 2.0f;

    Renderer::getInstance()->loadSkybox();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    // The fourth component, 1, makes this a positional light; GL transforms it by the modelview
    // matrix in force at the glLightfv call.
    const GLfloat lightOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightOrigin);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    MenuManager* menus = MenuManager::getInstance();
    menus->loadTextures();
    menus->setScreen(MenuManager::MAIN);
    input->initJoystick();
    HudManager::getInstance()->init();
    SoundManager::getInstance();

    glLoadIdentity();
    game->setState(Game::INTRO);
}

// The battery's tests of the allocator, objects, named timers and their
// script functions, textures, models, the world and its shadows.
#include "selftest/TestingSweetie.h"

#include "core/MemManager.h"
#include "core/Timer.h"
#include "core/TimerRegistry.h"
#include "core/ToString.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "script/LuaCompat.h"
#include "world/Tile.h"
#include "world/World.h"

#include <cstdint>
#include <cstdio>

namespace {

const char* const SHADOW_LEVEL = "assets\\maps\\TEST_shadow01.lvl";
const char* const GAMER_PICTURE = "Assets\\World Textures\\gamer.bmp";
// No test in this file loads this picture; testTextureManager asks for its surface to exercise a
// lookup without a load.
const char* const NEVER_LOADED_PICTURE = "Assets\\World Textures\\somresad.bmp";
const char* const CUBIE_MODEL = "Assets\\TestModels\\cubie.rtg";

constexpr int ARRAY_OBJECTS = 10;

// Writes count * sizeof(T) bytes, so the chunk must be at least that large and every index must
// fit in T.
template <typename T>
void fillWithIndices(void* chunk, int count)
{
    T* values = static_cast<T*>(chunk);
    for (int i = 0; i < count; ++i)
        values[i] = static_cast<T>(i);
}

void* allocateAnnounced(const char* name, std::uint32_t size)
{
    std::printf("allocating %s...\n", name);
    void* chunk = memAlloc(size);
    std::printf("%s allocated.\n", name);
    return chunk;
}

void freeAnnounced(const char* name, void* chunk)
{
    std::printf("freeing %s...\n", name);
    memFree(chunk);
    std::printf("%s freed.\n", name);
}

// The surface of a picture as a hexadecimal pointer, "0" for none.
void printSurface(const char* file)
{
    std::printf("%s\n", toString(TextureManager::getInstance()->getSurface(file)).c_str());
}

// Pushes one value and pops it again, so the Lua stack keeps its height. A global that is nil or
// not convertible reads as 0, so a script line that failed to set testVal fails the 1.5 second
// check instead of stopping the battery.
double luaGlobalNumber(const char* name)
{
    lua_getfield(luaState, LUA_GLOBALSINDEX, name);
    const double value = lua_tonumber(luaState, -1);
    lua_pop(luaState, 1);
    return value;
}

// Destroying the world first makes the level load into a new instance, whatever the previous test
// left. construct works on the loaded tiles, so it must follow loadLevel.
void loadShadowLevel()
{
    World::destroyInstance();
    World* world = World::getInstance();
    world->loadLevel(SHADOW_LEVEL);
    world->construct();
}

}  // namespace

// Each fill covers its chunk to the last byte: 100 * 4 = 400, 2000 * 2 = 4000, 5000 * 8 = 40000.
// The chunks are freed in the order w, x, v, neither the order of allocation nor its reverse, so
// the allocator has to cope with a gap between live chunks.
void TestingSweetie::testMemManager()
{
    memFree(memAlloc(9));

    void* v = allocateAnnounced("v", 400);
    fillWithIndices<std::int32_t>(v, 100);
    void* w = allocateAnnounced("w", 4000);
    fillWithIndices<std::int16_t>(w, 2000);
    void* x = allocateAnnounced("x", 40000);
    fillWithIndices<std::int64_t>(x, 5000);

    freeAnnounced("w", w);
    freeAnnounced("x", x);
    freeAnnounced("v", v);
}

void TestingSweetie::testBaseObject()
{
    std::printf("TestingSweetie::testBaseObject()\n");
    // Deleting through the base pointer reaches ~TestObject only because Object's destructor is
    // virtual.
    Object* single = new TestObject();
    delete single;
    // The number in parentheses is an extra argument to operator new[], separate from the array
    // length. The array is held as TestObject*, since delete[] through a base pointer is
    // undefined. With the single object above, the test prints eleven constructed and eleven
    // destructed lines.
    TestObject* many = new (ARRAY_OBJECTS) TestObject[ARRAY_OBJECTS];
    delete[] many;
}

void TestingSweetie::testTimerRegistry()
{
    TimerRegistry::destroyInstance();
    TimerRegistry* registry = TimerRegistry::getInstance();
    // Asks for a timer before it exists; the calls after it cover one name under two entity ids
    // and the same pair created twice.
    registry->getTimer(0, "bing");
    registry->createTimer(0, "bing");
    registry->getTimer(0, "bing");
    registry->createTimer(0, "cherry");
    registry->getTimer(0, "cherry");
    registry->createTimer(1, "cherry");
    registry->createTimer(1, "cherry");
    TimerRegistry::destroyInstance();

    lua_dostring(luaState, "c_TimerCreate('maraschino', 0)");
    // This points at the timer the script created, found under the same id and name. It is read
    // again after the reset, so the registry must not be destroyed before then.
    const Timer* t = TimerRegistry::getInstance()->getTimer(0, "maraschino");

    // A busy wait on a separate local timer, so the named timer is measured against a clock that
    // the script functions do not touch.
    const Timer wait;
    while (wait.getElapsedSeconds() < 1.5f) {
    }

    lua_dostring(luaState, "testVal = c_TimerGetElapsedSeconds('maraschino', 0)");
    const double testTime = luaGlobalNumber("testVal");
    std::printf("testTime = %f\n", testTime);
    assertNear(testTime, 1.5, "TEST FAILURE in testTimerRegistry(): wrong timer value returned through lua glue.",
               0.1);

    lua_dostring(luaState, "c_TimerReset('maraschino', 0)");
    // The raw ticks, so that the reading does not depend on getElapsedSeconds.
    const double afterReset = t ? (SDL_GetTicks() - t->start) / 1000.0 : -1.0;
    std::printf("after reset: timer elapsed seconds: %f\n", afterReset);
    // Two milliseconds may pass between the reset and the reading; three fail. A missing timer
    // gives -1.0, which fails here too instead of dereferencing null.
    assertNear(afterReset, 0.0, "TEST FAILURE in testTimerRegistry(): timer should have been reset.", 0.002);

    TimerRegistry::destroyInstance();
}

void TestingSweetie::testTextureManager()
{
    std::printf("TestingSweetie::testTextureManager()\n");
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture(GAMER_PICTURE);
    // The repeated load exercises a file name that the manager has already been given.
    textures->loadTexture(GAMER_PICTURE);
    printSurface(GAMER_PICTURE);
    printSurface(NEVER_LOADED_PICTURE);
    TextureManager::destroyInstance();
}

void TestingSweetie::testTexturedTiles()
{
    TextureManager::getInstance()->loadTexture(GAMER_PICTURE);
    printSurface(GAMER_PICTURE);

    // This tile stands alone, outside any world. Two separate passes mean all four walls are
    // active at once before the first is switched off.
    Tile tile;
    tile.setType(1);
    for (int side = 0; side < 4; ++side)
        tile.setWallActive(side, true);
    for (int side = 0; side < 4; ++side)
        tile.setWallActive(side, false);

    TextureManager::destroyInstance();
}

void TestingSweetie::testModelManager()
{
    ModelManager* models = ModelManager::getInstance();
    models->init();

    const int id1 = models->loadModel(CUBIE_MODEL, 1.0f);
    // Loads the same file a second time and ignores the id; only the first id is used below.
    models->loadModel(CUBIE_MODEL, 1.0f);
    const int id3 = models->loadModel("Assets\\TestModels\\doobie.rtg", 1.0f);

    // A model that failed to load has nothing to print or read.
    if (const Model* m1 = models->getModel(id1)) {
        std::printf("model1 = %s\n", m1->toString().c_str());
        models->getModel(id3);
        // Index 9 is the tenth triangle, so the mesh needs at least ten; the test below skips the
        // read for a smaller mesh or a model without a root.
        constexpr std::uint32_t triangle = 9;
        if (m1->root && triangle < m1->root->getTriangleCount())
            m1->root->getTriangle(triangle);
    }

    // m1 is confined to the block above, so no pointer to the model is used once it is unloaded.
    models->unloadModel(id1);
    models->loadModel("assets\\testmodels\\cubie NOT TRIANGULATED.rtg", 1.0f);

    models->unloadAllModels();
    ModelManager::destroyInstance();
}

void TestingSweetie::testWorldLoad()
{
    reinitialiseVideo();
    loadShadowLevel();
}

// The steps build on each other: the window gives the GL context, the level gives the walls, the
// shadow world is built from them for the level's light, and the shadow map is computed last.
// Destroying the world afterwards keeps the shadow level out of the next tests.
void TestingSweetie::testShadows()
{
    reinitialiseVideo();
    SDL_InputManager::getInstance();
    SDL_Events::getInstance();

    loadShadowLevel();
    World::getInstance()->constructShadowWorld(Game::LEVEL_LIGHT_POSITION);
    Renderer::getInstance()->computeShadowMap();

    World::destroyInstance();
}

// One frame of the farm level itself, in the game's 800 x 600 window: its
// real entities as the level file creates them, seen by the chase camera at
// the alien's start, as the first frame of play sees them:
// - the whole frame, Renderer::renderFrame with the stencil shadows of the
//   static world and of every model;
// - the baseline: the same frame with the shadow passes and their overlay
//   skipped (the frame state and Renderer::renderWorld only).
// Nothing moves between frames. Without DISPLAY both are skipped; the level
// and its scripts are taken from the build's run tree.
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/LoadScreen.h"
#include "graphics/Camera.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/World.h"

#include <GL/gl.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};
const char* const FARM_LEVEL = "Assets/maps/level02.lvl";

class FarmScene {
public:
    explicit FarmScene(benchmark::State& state)
    {
        if (!std::getenv("DISPLAY")) {
            state.SkipWithError("the renderer needs a display: DISPLAY is not set");
            return;
        }
        if (!::getcwd(previous, sizeof previous) || ::chdir(KAVREL_BENCH_GAME_DIR) != 0) {
            state.SkipWithError("no run tree at [" KAVREL_BENCH_GAME_DIR "]");
            return;
        }
        changedFolder = true;
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(800, 600, 32);
        video->initGL();
        Game::initLua();
        // From here on the destructor tears down whatever the load made.
        ready = true;
        World* world = World::getInstance();
        world->loadLevel(FARM_LEVEL);
        if (!theAlien) {
            state.SkipWithError("the farm level brought no alien");
            return;
        }
        world->construct();
        world->constructShadowWorld(LIGHT);
        Renderer::getInstance()->computeShadowMap();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        placeCamera();
    }

    ~FarmScene()
    {
        if (ready) {
            EntityManager::getInstance()->deleteAllEntities();
            World::destroyInstance();
            Camera::destroyInstance();
            Renderer::destroyInstance();
            ModelManager::destroyInstance();
            TextureManager::destroyInstance();
            LoadScreen::destroyInstance();
            SDL_VideoWrapper::destroyInstance();
            SDL_Quit();
        }
        if (changedFolder && ::chdir(previous) != 0)
            std::abort();
    }
    FarmScene(const FarmScene&) = delete;
    FarmScene& operator=(const FarmScene&) = delete;

    bool isReady() const { return ready; }

    // The play frame's start: buffers cleared, the chase camera's view.
    static void beginFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Camera::getInstance()->applyViewTransform();
    }

private:
    // The camera as the game sets it up, after one chase step behind the
    // alien.
    static void placeCamera()
    {
        Camera* camera = Camera::getInstance();
        camera->init(0.0f, 0.0f, 0.0f);
        camera->setOffsets(0.0f, 5.0f, 8.0f);
        camera->setLookAhead(0.0f);
        camera->turnRate = 2.0f;
        camera->update(theAlien->getFrame());
    }

    char previous[PATH_MAX] = {};
    bool changedFolder = false;
    bool ready = false;
};

void countFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["entities"] = double(EntityManager::getInstance()->getEntities().size());
}

void farmFrameWithoutShadows(benchmark::State& state)
{
    const FarmScene scene(state);
    if (!scene.isReady())
        return;
    Renderer* renderer = Renderer::getInstance();
    for (auto _ : state) {
        FarmScene::beginFrame();
        renderer->applyFrameState();
        renderer->renderWorld();
        glFinish();
    }
    countFrames(state);
}
BENCHMARK(farmFrameWithoutShadows)->Name("FarmFrame/baseline")->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

void farmFrameWithShadows(benchmark::State& state)
{
    const FarmScene scene(state);
    if (!scene.isReady())
        return;
    Renderer* renderer = Renderer::getInstance();
    for (auto _ : state) {
        FarmScene::beginFrame();
        renderer->renderFrame(LIGHT);
        glFinish();
    }
    countFrames(state);
}
BENCHMARK(farmFrameWithShadows)->Name("FarmFrame/shadows")->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

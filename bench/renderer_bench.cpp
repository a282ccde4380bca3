// Frames per second of the renderer on a 16 x 16 level with walls and roofs
// and 30 animated models (the alien and the redneck, walking), drawn in the
// game's 800 x 600 window:
// - the whole frame, Renderer::renderFrame with the stencil shadows of the
//   static world and of every model;
// - the baseline: the same frame with the shadow passes and their overlay
//   skipped (the frame state and Renderer::renderWorld only).
// The ratio printed is what the shadows cost. Both need a display: without
// DISPLAY they are skipped. The game's assets are taken from the build's run
// tree.
#include "entities/EntityManager.h"
#include "entities/RenderableEntity.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/Tile.h"
#include "world/World.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};
constexpr int LEVEL_TILES = 16;
constexpr int MODEL_ROWS = 5;
constexpr int MODEL_COLUMNS = 6;
// The walk cycle of both models: frames 1 to 16 in half a second.
constexpr int WALK_FIRST = 1;
constexpr int WALK_LAST = 16;
constexpr float WALK_SECONDS = 0.5f;

// The window, the level and its models for one benchmark; all gone again
// with it, so that the benchmarks after it start from nothing.
class Scene {
public:
    explicit Scene(benchmark::State& state)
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
        buildLevel();
        placeModels();
        // The capture leaves it white; the level load sets it back.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        ready = true;
    }

    ~Scene()
    {
        if (ready) {
            EntityManager::getInstance()->deleteAllEntities();
            World::destroyInstance();
            Renderer::destroyInstance();
            ModelManager::destroyInstance();
            TextureManager::destroyInstance();
            SDL_VideoWrapper::destroyInstance();
            SDL_Quit();
        }
        if (changedFolder && ::chdir(previous) != 0)
            std::abort();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool isReady() const { return ready; }

    // The models step on through their walk, the buffers are cleared and the
    // view looks over the level from one end, as the chase camera would.
    void beginFrame() const
    {
        for (const auto& held : EntityManager::getInstance()->getEntities())
            static_cast<RenderableEntity*>(held.second)->getAnimation()->update();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(8.0, 7.0, 17.0, 8.0, 0.0, 8.0, 0.0, 1.0, 0.0);
    }

private:
    // Walls round the border and across the middle, two rows of roofed
    // houses with a wall or two each.
    static void buildLevel()
    {
        World* world = World::getInstance();
        world->create(LEVEL_TILES, LEVEL_TILES, 1.0f);
        world->setNumFloorTextures(8);
        world->setNumWallTextures(11);
        world->setNumRoofTextures(2);
        for (int y = 0; y < LEVEL_TILES; ++y) {
            for (int x = 0; x < LEVEL_TILES; ++x) {
                Tile* tile = world->getTile(x, y);
                tile->setFloorTexture((x + y) % 8);
                if (y == 0)
                    tile->setWall(0, true, 1, 2.0f);
                if (x == LEVEL_TILES - 1)
                    tile->setWall(1, true, 2, 2.0f);
                if (y == LEVEL_TILES - 1)
                    tile->setWall(2, true, 3, 2.0f);
                if (x == 0)
                    tile->setWall(3, true, 4, 2.0f);
                if (y == 4 && x % 4 != 0)
                    tile->setWall(0, true, 5, 1.5f);
                if ((y == 2 || y == 12) && x % 3 == 1) {
                    tile->roofHeight = 2;
                    tile->setRoofTexture(x % 2);
                    tile->setWall(x % 4 == 1 ? 0 : 1, true, 6, 2.0f);
                }
            }
        }
        world->construct();
        world->constructShadowWorld(LIGHT);
        Renderer::getInstance()->computeShadowMap();
    }

    static void placeModels()
    {
        ModelManager* models = ModelManager::getInstance();
        Model* kinds[2] = {models->getModel(models->loadModel("assets/models/alien/alien.rtg", 1.0f)),
                           models->getModel(models->loadModel("assets/models/redneck/redneck.rtg", 1.0f))};
        for (int row = 0; row < MODEL_ROWS; ++row) {
            for (int column = 0; column < MODEL_COLUMNS; ++column) {
                auto* entity = static_cast<RenderableEntity*>(EntityManager::getInstance()->createNewEntity("COW"));
                entity->setModel(kinds[(row + column) % 2]);
                entity->getFrame()->setOrigin(3.0f + 2.0f * float(column), 0.0f, 5.5f + 2.0f * float(row));
                entity->getFrame()->rotateLocalY(0.5f * float(row * MODEL_COLUMNS + column));
                entity->getAnimation()->setFrames(WALK_FIRST, WALK_LAST, WALK_SECONDS);
            }
        }
    }

    char previous[PATH_MAX] = {};
    bool changedFolder = false;
    bool ready = false;
};

void countFrames(benchmark::State& state)
{
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void frameWithoutShadows(benchmark::State& state)
{
    const Scene scene(state);
    if (!scene.isReady())
        return;
    Renderer* renderer = Renderer::getInstance();
    for (auto _ : state) {
        scene.beginFrame();
        renderer->applyFrameState();
        renderer->renderWorld();
        glFinish();
    }
    countFrames(state);
}
BENCHMARK(frameWithoutShadows)
    ->Name("RendererFrame/baseline")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

void frameWithShadows(benchmark::State& state)
{
    const Scene scene(state);
    if (!scene.isReady())
        return;
    Renderer* renderer = Renderer::getInstance();
    for (auto _ : state) {
        scene.beginFrame();
        renderer->renderFrame(LIGHT);
        glFinish();
    }
    countFrames(state);
}
BENCHMARK(frameWithShadows)
    ->Name("RendererFrame/shadows")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->UseRealTime();

}  // namespace

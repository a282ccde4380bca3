// The time to build a 64 x 64 level once it is loaded: its static geometry
// (World::construct: the three atlases from the game's own images, their
// textures and the floor, wall and roof strips) and its shadow world
// (World::constructShadowWorld: the meshes, their silhouettes and the display
// list), each against zeroing arrays of the size that the geometry fills, in
// the same run. Both build steps draw the load screen as they go, as at a
// level load, so they need a window (kavrel.sh bench gives the run an X
// server of its own) and the run tree that the build generates.
#include "game/LoadScreen.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/Tile.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int LEVEL_SIDE = 64;
// The light every level is lit from.
const float LIGHT[3] = {50.0f, 100.0f, 75.0f};

// Houses of 4 x 4 roofed tiles in every block of 8 x 8, walled on their
// outside, so that the roofs take every shape (flat inside, one slope along
// a wall, a hip at each corner); a fence of walls without roofs round the
// level; floor columns varying from tile to tile.
void buildLevel(World& world)
{
    world.create(LEVEL_SIDE, LEVEL_SIDE, 1.0f);
    world.setNumFloorTextures(8);
    world.setNumWallTextures(11);
    world.setNumRoofTextures(2);
    for (int x = 0; x < LEVEL_SIDE; ++x) {
        for (int y = 0; y < LEVEL_SIDE; ++y) {
            Tile& tile = *world.getTile(x, y);
            tile.setFloorTexture((x + 3 * y) % 8);
            const int bx = x % 8;
            const int by = y % 8;
            if (bx >= 2 && bx < 6 && by >= 2 && by < 6) {
                tile.roofHeight = 2;
                if (by == 2)
                    tile.setWall(0, true, x % 11, 2.0f);
                if (bx == 5)
                    tile.setWall(1, true, y % 11, 2.0f);
                if (by == 5)
                    tile.setWall(2, true, x % 11, 2.0f);
                if (bx == 2)
                    tile.setWall(3, true, y % 11, 2.0f);
            }
            if (y == 0)
                tile.setWall(0, true, 1, 1.0f);
            if (x == LEVEL_SIDE - 1)
                tile.setWall(1, true, 1, 1.0f);
        }
    }
}

// The game's video mode in the run tree's game folder, where the atlas
// images lie, with a built level; everything is gone again at the end.
class LevelInWindow {
public:
    LevelInWindow()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display || !::getcwd(previous, sizeof previous) || ::chdir(KAVREL_BENCH_GAME_DIR) != 0)
            return;
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(800, 600, 32);
        video->initGL();
        world = World::getInstance();
        buildLevel(*world);
    }
    ~LevelInWindow()
    {
        if (!world)
            return;
        World::destroyInstance();
        LoadScreen::destroyInstance();
        TextureManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
        if (::chdir(previous) != 0)
            std::abort();
    }

    World* world = nullptr;

private:
    char previous[PATH_MAX] = {};
};

// The floats of the arrays that World::construct fills for the level:
// positions, normals and texture coordinates of every strip, and the wall
// strip's back normals.
std::size_t geometryFloats(const World& world)
{
    const std::size_t floor = std::size_t(world.getNumFloorVertices());
    const std::size_t walls = std::size_t(world.getNumWallVertices());
    const std::size_t roofs = std::size_t(world.getNumRoofVertices());
    return 8 * floor + 11 * walls + 8 * roofs;
}

void zeroGeometryArrays(benchmark::State& state)
{
    LevelInWindow level;
    if (!level.world) {
        state.SkipWithError("needs a window and the run tree");
        return;
    }
    level.world->construct();
    std::vector<float> arrays(geometryFloats(*level.world));
    for (auto _ : state) {
        std::memset(arrays.data(), 0, arrays.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
}

void constructGeometry(benchmark::State& state)
{
    LevelInWindow level;
    if (!level.world) {
        state.SkipWithError("needs a window and the run tree");
        return;
    }
    for (auto _ : state)
        level.world->construct();
}

void constructShadowWorld(benchmark::State& state)
{
    LevelInWindow level;
    if (!level.world) {
        state.SkipWithError("needs a window and the run tree");
        return;
    }
    level.world->construct();
    for (auto _ : state)
        level.world->constructShadowWorld(LIGHT);
    state.counters["quads"] = double(level.world->getNumShadowQuads());
}

}  // namespace

// One unit for the group, since the ratios divide the times as reported.
BENCHMARK(zeroGeometryArrays)->Name("World::build64x64Level/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(constructGeometry)->Name("World::build64x64Level/construct")->Unit(benchmark::kMicrosecond);
BENCHMARK(constructShadowWorld)
    ->Name("World::build64x64Level/constructShadowWorld")
    ->Unit(benchmark::kMicrosecond);

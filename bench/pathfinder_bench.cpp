// The path finder's full search across a 64 x 64 maze, from one corner to
// the other, against a plain A* with a binary heap over the same tiles and
// walls in the same run. The maze is perfect (one way between any two
// tiles), so both find the same path and the ratio compares the searches.
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/PathFinder.h"
#include "world/Tile.h"
#include "world/World.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <queue>
#include <utility>
#include <vector>

namespace {

constexpr int MAZE_SIDE = 64;
// Far more than a full search takes, so that one update runs it to the end.
constexpr float WHOLE_SEARCH_BUDGET_MS = 1.0e9f;

struct Step {
    int dx, dy, sideLeft, sideEntered;
};
constexpr Step STEPS[] = {{-1, 0, 3, 1}, {0, -1, 0, 2}, {0, 1, 2, 0}, {1, 0, 1, 3}};

// A fixed generator, so that every run searches the same maze.
std::uint32_t nextRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

// A perfect maze carved by a depth-first walk: every tile starts walled on
// all sides and each carved passage opens the shared sides of both tiles.
void buildMaze(World& world)
{
    world.create(MAZE_SIDE, MAZE_SIDE, 1.0f);
    for (int x = 0; x < MAZE_SIDE; ++x)
        for (int y = 0; y < MAZE_SIDE; ++y)
            for (TileWall& wall : world.getTile(x, y)->walls)
                wall = TileWall{true, 0, 1.0f, true};
    std::vector<bool> visited(MAZE_SIDE * MAZE_SIDE, false);
    std::vector<std::pair<int, int>> stack = {{0, 0}};
    visited[0] = true;
    std::uint32_t random = 12345u;
    while (!stack.empty()) {
        const auto [x, y] = stack.back();
        std::vector<const Step*> open;
        for (const Step& step : STEPS) {
            const int nx = x + step.dx;
            const int ny = y + step.dy;
            if (nx >= 0 && ny >= 0 && nx < MAZE_SIDE && ny < MAZE_SIDE && !visited[ny * MAZE_SIDE + nx])
                open.push_back(&step);
        }
        if (open.empty()) {
            stack.pop_back();
            continue;
        }
        const Step& step = *open[nextRandom(random) % open.size()];
        const int nx = x + step.dx;
        const int ny = y + step.dy;
        world.getTile(x, y)->walls[step.sideLeft] = TileWall{};
        world.getTile(nx, ny)->walls[step.sideEntered] = TileWall{};
        visited[ny * MAZE_SIDE + nx] = true;
        stack.emplace_back(nx, ny);
    }
}

// The reference: A* with unit steps, the Manhattan distance and a binary
// heap, through the same neighbour rule as the path finder's. Returns the
// number of tiles on the path, 0 when there is none.
int referenceSearch(const World& world, int startX, int startY, int goalX, int goalY)
{
    const int width = world.getWidth();
    const int height = world.getHeight();
    std::vector<int> cost(std::size_t(width) * height, -1);
    using Entry = std::pair<int, int>;  // (cost + heuristic, tile index)
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap;
    const int start = startY * width + startX;
    cost[start] = 0;
    heap.emplace(std::abs(goalX - startX) + std::abs(goalY - startY), start);
    while (!heap.empty()) {
        const int index = heap.top().second;
        heap.pop();
        const int x = index % width;
        const int y = index / width;
        if (x == goalX && y == goalY)
            return cost[index] + 1;
        const Tile* here = world.getTile(x, y);
        for (const Step& step : STEPS) {
            const Tile* there = world.getTile(x + step.dx, y + step.dy);
            if (!there || here->walls[step.sideLeft].obstructs || there->walls[step.sideEntered].obstructs)
                continue;
            const int next = index + step.dy * width + step.dx;
            if (cost[next] >= 0 && cost[next] <= cost[index] + 1)
                continue;
            cost[next] = cost[index] + 1;
            heap.emplace(cost[next] + std::abs(goalX - x - step.dx) + std::abs(goalY - y - step.dy), next);
        }
    }
    return 0;
}

void referenceAStar(benchmark::State& state)
{
    World& world = *World::getInstance();
    buildMaze(world);
    int length = 0;
    for (auto _ : state) {
        length = referenceSearch(world, 0, 0, MAZE_SIDE - 1, MAZE_SIDE - 1);
        benchmark::DoNotOptimize(length);
    }
    state.counters["path"] = length;
    World::destroyInstance();
    EntityManager::destroyInstance();
}

void pathFinderFullSearch(benchmark::State& state)
{
    World& world = *World::getInstance();
    buildMaze(world);
    Entity* requester = EntityManager::getInstance()->createNewEntity("COW");
    requester->getFrame()->setOrigin(0.5f, 0.0f, 0.5f);
    PathFinder& finder = *PathFinder::getInstance();
    for (auto _ : state) {
        finder.startSearch(MAZE_SIDE - 1, MAZE_SIDE - 1, requester);
        while (finder.isSearching())
            finder.update(WHOLE_SEARCH_BUDGET_MS);
        finder.clear();
    }
    const std::size_t length = requester->getPath().size();
    const int expected = referenceSearch(world, 0, 0, MAZE_SIDE - 1, MAZE_SIDE - 1);
    state.counters["path"] = double(length);
    if (length == 0 || int(length) != expected)
        state.SkipWithError("the path finder's path differs from the reference's");
    PathFinder::destroyInstance();
    World::destroyInstance();
    EntityManager::destroyInstance();
}

}  // namespace

BENCHMARK(referenceAStar)->Name("PathFinder::fullSearch64x64Maze/baseline")->Unit(benchmark::kMicrosecond);
BENCHMARK(pathFinderFullSearch)->Name("PathFinder::fullSearch64x64Maze/greedy")->Unit(benchmark::kMicrosecond);

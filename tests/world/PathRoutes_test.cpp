// The routes the path finder takes on a table of mazes, against routes it
// took before its open list and node lookup were reworked (the fixture file
// greedy_routes.txt). Equal priorities are common on these grids, so the
// routes also pin down how ties between open nodes are broken.
#include "WorldFixture.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/PathFinder.h"
#include "world/PathPoint.h"
#include "world/Tile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Query {
    int startX, startY, goalX, goalY;
};

// One maze: its walls are laid by build on a world already created at its
// size.
struct Maze {
    const char* name;
    int width, height;
    void (*build)(World& world);
    std::vector<Query> queries;
};

void setWall(World& world, int x, int y, int side, bool obstructs)
{
    TileWall& wall = world.getTile(x, y)->walls[side];
    wall.active = true;
    wall.height = 1.0f;
    wall.obstructs = obstructs;
}

void noWalls(World&) {}

// Rows joined at alternate ends: a wall along the upper z side of every row
// but the last, with a gap at the right end of even rows and at the left end
// of odd ones.
void serpentine(World& world)
{
    for (int y = 0; y + 1 < world.getHeight(); ++y)
        for (int x = 0; x < world.getWidth(); ++x)
            if (x != (y % 2 == 0 ? world.getWidth() - 1 : 0))
                setWall(world, x, y, 2, true);
}

// A fixed scatter of walls on about one side in five; one in three of them
// stands without obstructing.
void scattered(World& world)
{
    std::uint32_t random = 2024u;
    for (int y = 0; y < world.getHeight(); ++y) {
        for (int x = 0; x < world.getWidth(); ++x) {
            for (int side = 0; side < 4; ++side) {
                random = random * 1664525u + 1013904223u;
                const std::uint32_t roll = (random >> 8) % 16;
                if (roll < 3)
                    setWall(world, x, y, side, roll != 0);
            }
        }
    }
}

// Tile (5, 5) closed on all four sides from within.
void closedGoal(World& world)
{
    for (int side = 0; side < 4; ++side)
        setWall(world, 5, 5, side, true);
}

const std::vector<Maze>& mazes()
{
    static const std::vector<Maze> table = {
        {"open", 9, 7, noWalls,
         {{0, 0, 8, 6}, {8, 6, 0, 0}, {4, 3, 0, 0}, {0, 6, 8, 0}, {4, 0, 4, 6}, {2, 5, 7, 1}, {4, 3, 4, 3}}},
        {"serpentine", 9, 7, serpentine, {{0, 0, 0, 6}, {8, 6, 0, 0}, {4, 3, 0, 0}, {0, 6, 8, 0}}},
        {"walled", 16, 16, scattered,
         {{0, 0, 15, 15}, {15, 0, 0, 15}, {7, 8, 0, 0}, {3, 12, 12, 3}, {15, 15, 8, 8}}},
        {"unreachable", 8, 8, closedGoal, {{0, 0, 5, 5}, {7, 7, 5, 5}, {0, 0, 11, 3}}},
    };
    return table;
}

std::string queryKey(const Maze& maze, const Query& q)
{
    std::ostringstream key;
    key << maze.name << ' ' << q.startX << ',' << q.startY << " -> " << q.goalX << ',' << q.goalY;
    return key.str();
}

std::string routeText(const std::vector<PathPoint>& path)
{
    if (path.empty())
        return "none";
    std::ostringstream text;
    for (std::size_t i = 0; i < path.size(); ++i)
        text << (i ? " " : "") << path[i].x << ',' << path[i].y;
    return text.str();
}

// "<maze> <sx>,<sy> -> <gx>,<gy>: <route>" per line, the route goal first.
std::map<std::string, std::string> readFixture()
{
    const char* source = std::getenv("KAVREL_SOURCE_DIR");
    std::ifstream file(std::string(source ? source : ".") + "/tests/world/fixtures/greedy_routes.txt");
    std::map<std::string, std::string> routes;
    std::string line;
    while (std::getline(file, line)) {
        const std::string::size_type colon = line.find(": ");
        if (colon != std::string::npos)
            routes[line.substr(0, colon)] = line.substr(colon + 2);
    }
    return routes;
}

class PathRoutesTest : public WorldTest {};

TEST_F(PathRoutesTest, RoutesMatchTheRecordedOnes)
{
    const std::map<std::string, std::string> recorded = readFixture();
    ASSERT_FALSE(recorded.empty()) << "no fixture routes";
    PathFinder* finder = PathFinder::getInstance();
    for (const Maze& maze : mazes()) {
        world->create(maze.width, maze.height, 1.0f);
        maze.build(*world);
        for (const Query& q : maze.queries) {
            Entity* cow = EntityManager::getInstance()->createNewEntity("COW");
            cow->getFrame()->setOrigin(float(q.startX) + 0.5f, 0.0f, float(q.startY) + 0.5f);
            finder->startSearch(q.goalX, q.goalY, cow);
            for (int i = 0; i < 100 && finder->isSearching(); ++i)
                finder->update(1000.0f);
            EXPECT_TRUE(finder->isDone());
            const std::string key = queryKey(maze, q);
            const auto expected = recorded.find(key);
            const std::string actual = routeText(cow->getPath());
            EXPECT_TRUE(expected != recorded.end() && expected->second == actual) << key << ": " << actual;
            finder->clear();
        }
    }
}

}  // namespace

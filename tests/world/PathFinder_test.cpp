// The path finder on small grids: what it finds, when it fails, how it
// spreads a search over frames, and what its requester gets.
#include "WorldFixture.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/PathFinder.h"
#include "world/PathPoint.h"
#include "world/Tile.h"

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Path = std::vector<std::pair<int, int>>;

Path pathOf(const Entity& entity)
{
    Path path;
    for (const PathPoint& point : entity.getPath())
        path.emplace_back(point.x, point.y);
    return path;
}

// A clock that moves one millisecond each time it is read, so that a budget
// of 1 ms lets exactly two nodes be expanded per update.
double tickingClock()
{
    // Static, so the count runs on from one test to the next; only the difference between two
    // readings means anything.
    static double now = 0.0;
    return now += 1.0;
}

class PathFinderTest : public WorldTest {
protected:
    // An entity standing in the middle of tile (x, y).
    Entity* entityOnTile(int x, int y) const
    {
        Entity* entity = EntityManager::getInstance()->createNewEntity("COW");
        const float s = world->getTileSize();
        // The grid's y runs along world z. On tiles of size 2, tile (2, 1) has its middle at x 5,
        // z 3.
        entity->getFrame()->setOrigin((float(x) + 0.5f) * s, 0.0f, (float(y) + 0.5f) * s);
        return entity;
    }

    // Runs the search to its end with a generous budget; false when it does
    // not end within a few hundred updates.
    bool runToEnd() const
    {
        // The count stops a search that never ends from hanging the whole run.
        for (int i = 0; i < 500 && finder->isSearching(); ++i)
            finder->update(1000.0f);
        return !finder->isSearching();
    }

    // Closes the edge on this tile alone and leaves the neighbour's facing side as it is, so a
    // test chooses which tile holds the wall: side 1 of (1, 0) and side 3 of (2, 0) are the same
    // edge.
    void wall(int x, int y, int side, bool obstructs) const
    {
        Tile* tile = world->getTile(x, y);
        tile->walls[side].active = true;
        tile->walls[side].obstructs = obstructs;
    }

    PathFinder* finder = PathFinder::getInstance();
};

TEST_F(PathFinderTest, FindsPathsGoalFirstAndStartLast)
{
    const struct {
        const char* name;
        int width, height;
        std::pair<int, int> start, goal;
        Path path;
    } cases[] = {
        {"along a row", 4, 4, {0, 0}, {3, 0}, {{3, 0}, {2, 0}, {1, 0}, {0, 0}}},
        {"start on the goal", 3, 3, {1, 1}, {1, 1}, {{1, 1}}},
        {"down a column", 2, 3, {1, 2}, {1, 0}, {{1, 0}, {1, 1}, {1, 2}}},
    };
    for (const auto& c : cases) {
        world->create(c.width, c.height, 1.0f);
        Entity* cow = entityOnTile(c.start.first, c.start.second);
        finder->startSearch(c.goal.first, c.goal.second, cow);
        EXPECT_TRUE(finder->isSearching()) << c.name;
        EXPECT_FALSE(finder->isDone()) << c.name;
        ASSERT_TRUE(runToEnd()) << c.name;
        EXPECT_TRUE(finder->isDone()) << c.name;
        EXPECT_EQ(pathOf(*cow), c.path) << c.name;
        // The finder stays done until it is cleared, so this frees it for the next case.
        finder->clear();
    }
}

TEST_F(PathFinderTest, FindsAWayAroundWallsOnATileSizeOtherThanOne)
{
    // Walls between columns 0 and 1 on rows 0 and 1 leave one way round,
    // through row 2.
    world->create(3, 3, 2.0f);
    wall(0, 0, 1, true);
    wall(1, 1, 3, true);
    // Each closed step is listed in both directions, since a wrong path could cross it either way.
    const Path walled[] = {{{0, 0}, {1, 0}}, {{1, 0}, {0, 0}}, {{0, 1}, {1, 1}}, {{1, 1}, {0, 1}}};
    // On tiles of size 2 the middle of tile (0, 0) is at world (1, 1). A search that took world
    // units for tiles would start on tile (1, 1), and the check of path.back() would fail.
    Entity* cow = entityOnTile(0, 0);
    finder->startSearch(2, 0, cow);
    ASSERT_TRUE(runToEnd());
    const Path path = pathOf(*cow);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), std::make_pair(2, 0));
    EXPECT_EQ(path.back(), std::make_pair(0, 0));
    // Past row 2 several ways to (2, 0) are equally long, up column 1 or column 2 for instance, so
    // each step is checked instead of one fixed path. A distance of 1 rules out diagonals, jumps
    // and repeated tiles.
    for (std::size_t i = 1; i < path.size(); ++i) {
        const int step = std::abs(path[i].first - path[i - 1].first) + std::abs(path[i].second - path[i - 1].second);
        EXPECT_EQ(step, 1) << "from point " << i - 1;
        for (const Path& closed : walled)
            EXPECT_FALSE(path[i - 1] == closed[0] && path[i] == closed[1]) << "through a wall at point " << i;
    }
}

TEST_F(PathFinderTest, ObstructingWallsOnEitherSideCloseACorridor)
{
    const struct {
        const char* name;
        int x, side;
        bool obstructs;
        bool found;
    } cases[] = {
        {"upper x of the left tile", 1, 1, true, false},
        {"lower x of the right tile", 2, 3, true, false},
        {"drawn only", 1, 1, false, true},
    };
    for (const auto& c : cases) {
        // A corridor one tile wide has no way round, so a single closed edge decides the result.
        world->create(4, 1, 1.0f);
        wall(c.x, 0, c.side, c.obstructs);
        Entity* cow = entityOnTile(0, 0);
        // (9, 9) is not on this grid, so no search can produce it: finding it afterwards shows
        // that the old path was kept.
        cow->setPath({{9, 9}});
        finder->startSearch(3, 0, cow);
        ASSERT_TRUE(runToEnd()) << c.name;
        // A failed search ends as done too; what tells it from success is the requester's path.
        EXPECT_TRUE(finder->isDone()) << c.name;
        if (c.found)
            EXPECT_EQ(pathOf(*cow), Path({{3, 0}, {2, 0}, {1, 0}, {0, 0}})) << c.name;
        else
            EXPECT_EQ(pathOf(*cow), Path({{9, 9}})) << c.name << ": a failed search leaves the path as it was";
        finder->clear();
    }
}

TEST_F(PathFinderTest, StaysDoneUntilClearedOrReset)
{
    world->create(2, 1, 1.0f);
    Entity* cow = entityOnTile(0, 0);
    finder->startSearch(1, 0, cow);
    ASSERT_TRUE(runToEnd());
    for (int i = 0; i < 3; ++i) {
        finder->update(1000.0f);
        EXPECT_TRUE(finder->isDone());
        EXPECT_FALSE(finder->isSearching());
    }
    finder->clear();
    EXPECT_FALSE(finder->isDone());

    finder->startSearch(1, 0, cow);
    ASSERT_TRUE(runToEnd());
    finder->reset();
    EXPECT_FALSE(finder->isDone());
    EXPECT_FALSE(finder->isSearching());
}

TEST_F(PathFinderTest, SpreadsASearchOverFramesByItsBudget)
{
    world->create(10, 1, 1.0f);
    Entity* cow = entityOnTile(0, 0);
    finder->setClock(tickingClock);
    finder->startSearch(9, 0, cow);
    // Ten tiles to expand, two per frame: the goal is taken in the fifth.
    for (int frame = 1; frame <= 4; ++frame) {
        finder->update(1.0f);
        EXPECT_TRUE(finder->isSearching()) << "frame " << frame;
        EXPECT_TRUE(cow->getPath().empty()) << "frame " << frame;
    }
    // The first four frames expand tiles 0 to 7, this one tiles 8 and 9. The path counts both
    // ends, so it has 10 points for 9 steps.
    finder->update(1.0f);
    EXPECT_TRUE(finder->isDone());
    EXPECT_EQ(cow->getPath().size(), 10u);
}

TEST_F(PathFinderTest, AFoundPathReplacesTheOldOneAndBelongsToItsEntity)
{
    world->create(4, 4, 1.0f);
    Entity* first = entityOnTile(0, 0);
    Entity* second = entityOnTile(3, 3);
    finder->startSearch(2, 0, first);
    ASSERT_TRUE(runToEnd());
    finder->clear();
    finder->startSearch(0, 1, first);
    ASSERT_TRUE(runToEnd());
    const Path firstPath = {{0, 1}, {0, 0}};
    // The first search gave three points; appending these two would leave five.
    EXPECT_EQ(pathOf(*first), firstPath) << "replaced, not appended";

    finder->clear();
    finder->startSearch(3, 1, second);
    ASSERT_TRUE(runToEnd());
    finder->reset();
    EXPECT_EQ(pathOf(*first), firstPath) << "later searches leave it alone";
    EXPECT_EQ(pathOf(*second), Path({{3, 1}, {3, 2}, {3, 3}}));
}

TEST_F(PathFinderTest, ASearchWhoseRequesterIsGoneDeliversNothingAndFreesTheFinder)
{
    world->create(10, 1, 1.0f);
    EntityManager* manager = EntityManager::getInstance();
    Entity* leaving = entityOnTile(0, 0);
    // Stands on the same tile as the one that leaves, so a path handed to the wrong entity would
    // be noticed below.
    Entity* staying = entityOnTile(0, 0);
    finder->setClock(tickingClock);
    finder->startSearch(9, 0, leaving);
    finder->update(1.0f);
    ASSERT_TRUE(finder->isSearching());

    manager->removeAndDeleteLater(leaving);
    // The removal is complete before the next update, so the finder must find out that its
    // requester is gone without reading it.
    manager->flushPendingRemovals();
    finder->update(1.0f);
    EXPECT_FALSE(finder->isSearching());
    // A search that finds no way ends as done; one that lost its requester does not, as nobody is
    // left to collect the result and clear it.
    EXPECT_FALSE(finder->isDone()) << "free for the next request";
    EXPECT_TRUE(staying->getPath().empty());

    finder->startSearch(2, 0, staying);
    ASSERT_TRUE(runToEnd());
    EXPECT_EQ(pathOf(*staying), Path({{2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(PathFinderTest, ARequesterOffTheGridGetsNoPath)
{
    // A NaN fails every ordered comparison, so a check like x < 0 || x >= width lets it through,
    // and converting it or an infinity to int is undefined. Both have to be turned down before a
    // tile is picked.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        float x, z;
    } cases[] = {{"beyond the grid", 7.5f, 0.5f}, {"not a number", nan, 0.5f}, {"infinitely far", 0.5f, -std::numeric_limits<float>::infinity()}};
    for (const auto& c : cases) {
        world->create(3, 3, 1.0f);
        Entity* cow = entityOnTile(0, 0);
        cow->getFrame()->setOrigin(c.x, 0.0f, c.z);
        finder->startSearch(1, 1, cow);
        ASSERT_TRUE(runToEnd()) << c.name;
        EXPECT_TRUE(finder->isDone()) << c.name;
        EXPECT_TRUE(cow->getPath().empty()) << c.name;
        finder->clear();
    }
}

TEST_F(PathFinderTest, ClearResetAndNewSearchesReleaseTheirTables)
{
    world->create(12, 12, 1.0f);
    Entity* cow = entityOnTile(0, 0);
    auto search = [this, cow](int goalX, int goalY) {
        finder->startSearch(goalX, goalY, cow);
        runToEnd();
    };
    // One round first, so that the open list and the path have their room.
    search(11, 11);
    finder->reset();
    // Start and goal stay the same from here on, so the cow's path needs the same room each time
    // and the heap must come back to exactly this number.
    const std::size_t before = heapInUse();
    search(11, 11);
    // Starts while the earlier search is done but not cleared, so startSearch itself must release
    // the old tables.
    search(11, 11);
    finder->clear();
    search(11, 11);
    finder->reset();
    finder->startSearch(11, 11, cow);
    finder->update(1000.0f);
    finder->reset();
    EXPECT_EQ(heapInUse(), before);
}

}  // namespace

#include "world/PathFinder.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/Hashtable.h"
#include "world/Node.h"
#include "world/PathPoint.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <chrono>

PathFinder* PathFinder::instance = nullptr;

namespace {

// A step to an edge neighbour, with the side of the tile left and the side of
// the tile entered that close the boundary between them.
struct NeighbourStep {
    int dx;
    int dy;
    int sideLeft;
    int sideEntered;
};

// The order in which neighbours are opened, which decides between nodes of
// equal priority.
constexpr NeighbourStep NEIGHBOUR_STEPS[] = {
    {-1, 0, 3, 1},
    {0, -1, 0, 2},
    {0, 1, 2, 0},
    {1, 0, 1, 3},
};

constexpr float DEFAULT_WEIGHT = 1.0f;

// Reading the clock costs about as much as expanding a node, so while an
// update is still in the first quarter of its budget the expansions between
// two readings double, up to 128 (a few microseconds of work). From then on
// the clock is read after every expansion, so that an update ends at most
// one expansion past its budget.
constexpr double EARLY_PART_OF_BUDGET = 0.25;
constexpr int MAX_CHECK_STRIDE = 128;

double steadyMilliseconds()
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    return Milliseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PathFinder* PathFinder::getInstance()
{
    if (!instance)
        instance = new PathFinder();
    return instance;
}

void PathFinder::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

PathFinder::PathFinder() : clock(steadyMilliseconds) {}

PathFinder::~PathFinder()
{
    reset();
}

void PathFinder::reset()
{
    clear();
    delete table;
    table = nullptr;
    weight = DEFAULT_WEIGHT;
}

void PathFinder::clear()
{
    open.clear();
    if (table)
        table->clear();
    current = nullptr;
    done = 0;
    searching = 0;
    requesterId = -1;
}

void PathFinder::finish()
{
    done = 1;
    searching = 0;
}

void PathFinder::startSearch(int newGoalX, int newGoalY, Entity* requester)
{
    if (!requester)
        return;
    // Paths leave a search as copies, so an earlier search's table holds
    // nothing that anyone still uses.
    clear();
    searching = 1;
    const World* world = World::getInstance();
    const float* origin = requester->getFrame()->getOrigin();
    startX = world->toGridCoordinate(origin[0]);
    startY = world->toGridCoordinate(origin[2]);
    goalX = newGoalX;
    goalY = newGoalY;
    requesterId = requester->getID();

    if (table && !table->isForGrid(world->getWidth(), world->getHeight())) {
        delete table;
        table = nullptr;
    }
    if (!table)
        table = new Hashtable(world->getWidth(), world->getHeight());
    Node* start = table ? table->addNode(startX, startY, nullptr) : nullptr;
    if (!start) {
        finish();
        return;
    }
    start->tile = world->getTile(startX, startY);
    start->setHeuristic(goalX, goalY);
    start->h *= weight;
    open.push_back(OpenEntry{start->f, start});
}

Entity* PathFinder::findRequester() const
{
    return EntityManager::getInstance()->getEntity(requesterId);
}

void PathFinder::update(float budgetMs)
{
    if (!searching)
        return;
    const double started = clock();
    // A requester deleted since the last slice gets nothing; the finder
    // becomes free for the next request.
    if (!findRequester()) {
        clear();
        return;
    }
    const World* world = World::getInstance();
    int expansionsUntilCheck = 1;
    int checkStride = 1;
    for (;;) {
        if (open.empty()) {
            finish();
            return;
        }
        current = open.back().node;
        open.pop_back();
        if (current->x == goalX && current->y == goalY) {
            deliverPath();
            return;
        }
        // A start tile off the grid has no walls to read and no neighbours.
        if (const Tile* here = current->tile) {
            for (const NeighbourStep& step : NEIGHBOUR_STEPS) {
                // The cheap tests first: most boundaries of a maze are
                // closed on this side, and most open ones lead back to a
                // tile already seen.
                if (here->walls[step.sideLeft].obstructs)
                    continue;
                const int x = current->x + step.dx;
                const int y = current->y + step.dy;
                if (table->find(x, y))
                    continue;
                const Tile* there = world->getTile(x, y);
                if (!there || there->walls[step.sideEntered].obstructs)
                    continue;
                if (!openNeighbour(x, y, there)) {
                    finish();
                    return;
                }
            }
        }
        current->onOpen = 0;
        if (--expansionsUntilCheck > 0)
            continue;
        const double elapsed = clock() - started;
        if (elapsed > budgetMs)
            return;
        checkStride = elapsed < budgetMs * EARLY_PART_OF_BUDGET ? std::min(2 * checkStride, MAX_CHECK_STRIDE) : 1;
        expansionsUntilCheck = checkStride;
    }
}

bool PathFinder::openNeighbour(int x, int y, const Tile* tile)
{
    Node* node = table->addNode(x, y, current);
    if (!node)
        return false;
    node->tile = tile;
    node->g = current->g;
    node->setHeuristic(goalX, goalY);
    node->h *= weight;
    node->f = node->g + node->h;
    insertOpen(open, node);
    return true;
}

void PathFinder::deliverPath()
{
    std::vector<PathPoint> points;
    for (const Node* node = current; node; node = node->parent)
        points.push_back(PathPoint{node->x, node->y});
    if (Entity* requester = findRequester())
        requester->setPath(points);
    finish();
}

void PathFinder::insertOpen(std::vector<OpenEntry>& list, Node* node)
{
    const OpenEntry entry = {node->f, node};
    int lo = 0;
    int hi = int(list.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const double f = list[std::size_t(mid)].f;
        const bool greater = f > entry.f;
        if (!greater && !(f < entry.f)) {
            list.insert(list.begin() + mid, entry);
            return;
        }
        // Chosen without a branch: which way the search goes is as good as
        // random, and a mispredicted jump costs more than both updates.
        lo = greater ? mid + 1 : lo;
        hi = greater ? hi : mid - 1;
    }
    list.insert(list.begin() + lo, entry);
}

#include "world/PathFinder.h"

#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "world/Hashtable.h"
#include "world/Node.h"
#include "world/PathPoint.h"
#include "world/Tile.h"
#include "world/World.h"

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
    clear();
}

void PathFinder::reset()
{
    clear();
    weight = DEFAULT_WEIGHT;
    tableSize = TABLE_SIZE;
}

void PathFinder::clear()
{
    open.clear();
    delete table;
    table = nullptr;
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

    table = new Hashtable(tableSize);
    Node* start = table && table->isValid() ? new Node(startX, startY, nullptr) : nullptr;
    if (!start) {
        finish();
        return;
    }
    start->setHeuristic(goalX, goalY);
    start->h *= weight;
    open.push_back(start);
    table->insert(start);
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
    for (;;) {
        if (open.empty()) {
            finish();
            return;
        }
        current = open.back();
        open.pop_back();
        if (current->x == goalX && current->y == goalY) {
            deliverPath();
            return;
        }
        // A start tile off the grid has no walls to read and no neighbours.
        if (const Tile* here = world->getTile(current->x, current->y)) {
            for (const NeighbourStep& step : NEIGHBOUR_STEPS) {
                const int x = current->x + step.dx;
                const int y = current->y + step.dy;
                const Tile* there = world->getTile(x, y);
                if (!there || here->walls[step.sideLeft].obstructs || there->walls[step.sideEntered].obstructs)
                    continue;
                if (!openNeighbour(x, y)) {
                    finish();
                    return;
                }
            }
        }
        current->onOpen = 0;
        if (clock() - started > budgetMs)
            return;
    }
}

bool PathFinder::openNeighbour(int x, int y)
{
    if (table->find(x, y))
        return true;
    Node* node = new Node(x, y, current);
    if (!node)
        return false;
    node->g = current->g;
    node->setHeuristic(goalX, goalY);
    node->h *= weight;
    node->f = node->g + node->h;
    insertOpen(open, node);
    table->insert(node);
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

void PathFinder::insertOpen(std::vector<Node*>& list, Node* node)
{
    int lo = 0;
    int hi = int(list.size()) - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        const double f = list[std::size_t(mid)]->f;
        if (f > node->f) {
            lo = mid + 1;
        } else if (f < node->f) {
            hi = mid - 1;
        } else {
            list.insert(list.begin() + mid, node);
            return;
        }
    }
    list.insert(list.begin() + lo, node);
}

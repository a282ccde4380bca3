#ifndef KAVREL_WORLD_PATHFINDER_H
#define KAVREL_WORLD_PATHFINDER_H

/*
  The path finder: one search at a time across the world's tile grid, for
  one requesting entity, spread over as many frames as it needs. Every frame
  the entity manager lets it work for a budget of wall-clock milliseconds.
  The search moves between the four edge neighbours of a tile, never through
  a boundary closed by an obstructing wall. Steps cost nothing, so it always
  expands the open node nearest to the goal: a greedy best-first search that
  finds a path quickly, not the shortest one.

  Life of a search: idle -> searching (startSearch) -> done (update ends it,
  found or not) -> idle again only through clear or reset. A found path is
  handed to its requester as its own copy (Entity::setPath with PathPoints,
  goal first and start last) and replaces the path it held. A search whose
  requester has been deleted before it ends delivers nothing: the requester
  is remembered by its run-time id, which is never reused, and looked up
  again whenever the search works.
*/

#include "core/Object.h"

#include <vector>

class Entity;
class Hashtable;
class Node;
class Tile;

class PathFinder : public Object {
public:
    // Milliseconds of a wall-clock counter; only differences are used.
    using Clock = double (*)();

    static PathFinder* getInstance();
    static void destroyInstance();

    // Idle: no search, no table, weight 1.0. The game calls it at every level
    // load; the table of the searches is released.
    void reset();
    // Begins a search from the requester's tile to the goal tile. A search
    // already running or ended is discarded first.
    void startSearch(int goalX, int goalY, Entity* requester);
    // Goes on with the running search until it ends or more than budgetMs
    // milliseconds have passed; at least one node is expanded per call, and
    // once a quarter of the budget has passed the clock is read after every
    // expansion. Does nothing while no search runs.
    void update(float budgetMs);
    bool isSearching() const { return searching != 0; }
    bool isDone() const { return done != 0; }
    // Ends any search and forgets it: the open list is emptied and every
    // node of the table forgotten (the table keeps its storage for the next
    // search until reset); current, done and searching are cleared.
    void clear();
    // An open node with its priority beside it, so that the binary search
    // of insertOpen reads one contiguous array rather than every node.
    struct OpenEntry {
        double f;
        Node* node;
    };
    // Inserts the node into the list kept in descending f (best node last)
    // by binary search; a node of equal f that the search meets is pushed
    // behind the new one.
    static void insertOpen(std::vector<OpenEntry>& list, Node* node);

    // The clock that measures the budget; a steady wall clock unless a test
    // gives its own.
    void setClock(Clock newClock) { clock = newClock; }

private:
    PathFinder();
    ~PathFinder() override;

    // Ends the search as failed: done, not searching, no path delivered.
    void finish();
    // Hands the path from current back to the start to the requester, if it
    // still exists, then ends the search.
    void deliverPath();
    // Adds the neighbour (x, y) of current, a tile not seen before, to the
    // open list and the table. False when no node could be allocated.
    bool openNeighbour(int x, int y, const Tile* tile);
    // The entity that asked for the running search, or null once deleted.
    Entity* findRequester() const;

    static PathFinder* instance;

    unsigned char searching = 0;
    std::vector<OpenEntry> open;  // descending f: the best node is the last one
    Node* current = nullptr;
    int startX = 0;
    int startY = 0;
    int goalX = 0;
    int goalY = 0;
    unsigned char done = 0;
    float weight = 1.0f;
    Hashtable* table = nullptr;
    int requesterId = -1;
    Clock clock;
};

#endif

#ifndef KAVREL_WORLD_HASHTABLE_H
#define KAVREL_WORLD_HASHTABLE_H

/*
  The chained hash table of one path search, keyed by tile, sized once for
  the world's grid so that it never needs rehashing: one bucket per tile,
  tile (x, y) of the grid in bucket x * height + y, so that a lookup walks a
  chain of one node. A tile off the grid (only a start tile can be one) goes
  to bucket ((x << 16) | y) modulo the bucket count, taken as an unsigned
  32-bit number, and shares it with a grid tile. New nodes go to the head of
  their bucket.

  The table makes and owns every node of its search. Nodes come from blocks
  of a few hundred, so that a search allocates once per block rather than
  once per tile; the destructor destroys every node and frees the blocks and
  the bucket array.
*/

#include "core/Object.h"

#include <vector>

class Node;

class Hashtable : public Object {
public:
    // A table for a grid of width x height tiles (one bucket at the least),
    // on the guarded allocator.
    Hashtable(int width, int height);
    ~Hashtable() override;

    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    // A new node of tile (x, y) reached from parent (null for the start),
    // filed at the head of its bucket and owned by the table. Null when a
    // block could not be allocated or the table is not valid.
    Node* addNode(int x, int y, Node* parent);
    // The node of tile (x, y), or null when the tile was not searched.
    Node* find(int x, int y) const;

    // Whether the bucket array could be allocated; a table without one holds
    // nothing and finds nothing.
    bool isValid() const { return buckets != nullptr; }

    int bucketOf(int x, int y) const;

private:
    // Room for one more node, or null when no block could be had.
    void* takeNodeSlot();

    Node** buckets;
    int width;
    int height;
    int tableSize;
    std::vector<void*> blocks;
    int usedInLastBlock;
};

#endif

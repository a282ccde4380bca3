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
  once per tile, and are kept from one search to the next; the destructor
  frees the blocks, and with them every node, and the bucket array.
*/

#include "core/Object.h"
#include "world/Node.h"

#include <new>
#include <vector>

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
    // block could not be allocated or the table is not valid. Inline, as
    // find is: a search adds a node for nearly every tile it reaches.
    Node* addNode(int x, int y, Node* parent)
    {
        if (!buckets)
            return nullptr;
        void* slot = usedInBlock < NODES_PER_BLOCK ? static_cast<Node*>(blocks[blockInUse]) + usedInBlock++
                                                  : slotInNextBlock();
        if (!slot)
            return nullptr;
        Node* node = ::new (slot) Node(x, y, parent);
        Node*& head = buckets[bucketOf(x, y)];
        node->next = head;
        head = node;
        return node;
    }
    // The node of tile (x, y), or null when the tile was not searched. Inline:
    // a search asks once for every open side of every tile it expands.
    Node* find(int x, int y) const
    {
        if (!buckets)
            return nullptr;
        for (HashNode* node = buckets[bucketOf(x, y)]; node; node = node->next) {
            Node* candidate = static_cast<Node*>(node);
            if (candidate->x == x && candidate->y == y)
                return candidate;
        }
        return nullptr;
    }

    // Forgets every node, keeping the buckets and the blocks for the next
    // search on the same grid: freeing and taking them again for every
    // search made the heap hand its top back to the system and fault it in
    // again.
    void clear();
    // Whether the table was made for a grid of width x height tiles.
    bool isForGrid(int gridWidth, int gridHeight) const { return gridWidth == width && gridHeight == height; }

    // Whether the bucket array could be allocated; a table without one holds
    // nothing and finds nothing.
    bool isValid() const { return buckets != nullptr; }

    int bucketOf(int x, int y) const
    {
        if (x >= 0 && x < width && y >= 0 && y < height)
            return x * height + y;
        return offGridBucketOf(x, y);
    }

private:
    // Nodes per pool block: a 64 x 64 search that reaches every tile takes
    // sixteen blocks, and a short search on a small level one.
    static constexpr int NODES_PER_BLOCK = 256;

    int offGridBucketOf(int x, int y) const;
    // The first node's room in the next block, kept from an earlier search
    // or new, or null when no block could be had.
    void* slotInNextBlock();

    Node** buckets;
    int width;
    int height;
    int tableSize;
    std::vector<void*> blocks;
    // The block that nodes are taken from and how many of it are taken;
    // the blocks after it are free.
    std::size_t blockInUse;
    int usedInBlock;
};

#endif

#ifndef KAVREL_WORLD_HASHTABLE_H
#define KAVREL_WORLD_HASHTABLE_H

/*
  The chained hash table of one path search, keyed by tile. It owns every
  node put into it: its destructor deletes each node of each chain and then
  the bucket array. Tile (x, y) lives in bucket ((x << 16) | y) modulo the
  table size, taken as an unsigned 32-bit number; new nodes go to the head of
  their bucket.
*/

#include "core/Object.h"

class Node;

class Hashtable : public Object {
public:
    // A table of size empty buckets (at least one), on the guarded allocator.
    explicit Hashtable(int size);
    ~Hashtable() override;

    Hashtable(const Hashtable&) = delete;
    Hashtable& operator=(const Hashtable&) = delete;

    // Files the node at the head of its bucket; the table owns it from now
    // on. Only a valid table may be given nodes.
    void insert(Node* node);
    // The node of tile (x, y), or null when the tile was not searched.
    Node* find(int x, int y) const;

    // Whether the bucket array could be allocated; a table without one holds
    // nothing and finds nothing.
    bool isValid() const { return buckets != nullptr; }

    static int bucketOf(int x, int y, int tableSize);

private:
    Node** buckets;
    int tableSize;
};

#endif

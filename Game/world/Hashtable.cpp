/*
 * Manages the storage behind a path search's nodes: clear empties the buckets and rewinds to the
 * first block, and slotInNextBlock reuses the kept blocks in order before it allocates another.
 */
#include "world/Hashtable.h"

#include "core/MemManager.h"

#include <cstdint>

Hashtable::Hashtable(int gridWidth, int gridHeight)
    : buckets(nullptr),
      width(gridWidth > 0 ? gridWidth : 0),
      height(gridHeight > 0 ? gridHeight : 0),
      tableSize(1),
      blockInUse(0),
      usedInBlock(NODES_PER_BLOCK)
{
    // In 64 bits, since 65536 x 65536 tiles would wrap to 0 in 32 and pass the size check below.
    const std::uint64_t tiles = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t bytes = (tiles > 0 ? tiles : 1) * sizeof(Node*);
    if (bytes > UINT32_MAX)
        return;
    tableSize = tiles > 0 ? int(tiles) : 1;
    buckets = static_cast<Node**>(memAlloc(std::uint32_t(bytes)));
    if (!buckets)
        return;
    for (int i = 0; i < tableSize; ++i)
        buckets[i] = nullptr;
}

Hashtable::~Hashtable()
{
    // Nodes own nothing, so their storage goes with the blocks without a
    // destructor run for each of them.
    for (void* block : blocks)
        memFree(block);
    memFree(buckets);
}

int Hashtable::offGridBucketOf(int x, int y) const
{
    const std::uint32_t key = std::uint32_t(x) << 16 | std::uint32_t(y);
    return static_cast<int>(key % std::uint32_t(tableSize));
}

void Hashtable::clear()
{
    if (buckets) {
        for (int i = 0; i < tableSize; ++i)
            buckets[i] = nullptr;
    }
    blockInUse = 0;
    // With no block yet, the full count sends the next addNode to slotInNextBlock instead of into
    // an empty list.
    usedInBlock = blocks.empty() ? NODES_PER_BLOCK : 0;
}

void* Hashtable::slotInNextBlock()
{
    const std::size_t next = blocks.empty() ? 0 : blockInUse + 1;
    if (next == blocks.size()) {
        void* block = memAlloc(NODES_PER_BLOCK * sizeof(Node));
        if (!block)
            return nullptr;
        blocks.push_back(block);
    }
    // Moved on only once the block exists, so after a failed allocation the next call tries again
    // from the same position.
    blockInUse = next;
    usedInBlock = 1;
    return blocks[next];
}

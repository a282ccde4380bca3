#include "world/Hashtable.h"

#include "core/MemManager.h"

#include <cstdint>

Hashtable::Hashtable(int gridWidth, int gridHeight)
    : buckets(nullptr),
      width(gridWidth > 0 ? gridWidth : 0),
      height(gridHeight > 0 ? gridHeight : 0),
      tableSize(1),
      usedInLastBlock(NODES_PER_BLOCK)
{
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
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        Node* nodes = static_cast<Node*>(blocks[b]);
        const int count = b + 1 == blocks.size() ? usedInLastBlock : NODES_PER_BLOCK;
        for (int i = 0; i < count; ++i)
            nodes[i].Node::~Node();
        memFree(blocks[b]);
    }
    memFree(buckets);
}

int Hashtable::offGridBucketOf(int x, int y) const
{
    const std::uint32_t key = std::uint32_t(x) << 16 | std::uint32_t(y);
    return static_cast<int>(key % std::uint32_t(tableSize));
}

void* Hashtable::slotInNewBlock()
{
    void* block = memAlloc(NODES_PER_BLOCK * sizeof(Node));
    if (!block)
        return nullptr;
    blocks.push_back(block);
    usedInLastBlock = 1;
    return block;
}

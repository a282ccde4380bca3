#include "world/Hashtable.h"

#include "core/MemManager.h"
#include "world/Node.h"

#include <cstdint>
#include <new>

namespace {

// Nodes per pool block: a 64 x 64 search that reaches every tile takes
// sixteen blocks, and a short search on a small level one.
constexpr int NODES_PER_BLOCK = 256;

}  // namespace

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

int Hashtable::bucketOf(int x, int y) const
{
    if (x >= 0 && x < width && y >= 0 && y < height)
        return x * height + y;
    const std::uint32_t key = std::uint32_t(x) << 16 | std::uint32_t(y);
    return static_cast<int>(key % std::uint32_t(tableSize));
}

void* Hashtable::takeNodeSlot()
{
    if (usedInLastBlock == NODES_PER_BLOCK) {
        void* block = memAlloc(NODES_PER_BLOCK * sizeof(Node));
        if (!block)
            return nullptr;
        blocks.push_back(block);
        usedInLastBlock = 0;
    }
    return static_cast<Node*>(blocks.back()) + usedInLastBlock++;
}

Node* Hashtable::addNode(int x, int y, Node* parent)
{
    if (!buckets)
        return nullptr;
    void* slot = takeNodeSlot();
    if (!slot)
        return nullptr;
    Node* node = ::new (slot) Node(x, y, parent);
    Node*& head = buckets[bucketOf(x, y)];
    node->next = head;
    head = node;
    return node;
}

Node* Hashtable::find(int x, int y) const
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

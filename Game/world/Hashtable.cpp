#include "world/Hashtable.h"

#include "core/MemManager.h"
#include "world/Node.h"

#include <cstdint>

Hashtable::Hashtable(int size) : buckets(nullptr), tableSize(size > 0 ? size : 1)
{
    const std::uint32_t bytes = std::uint32_t(tableSize) * sizeof(Node*);
    buckets = static_cast<Node**>(memAlloc(bytes));
    if (!buckets)
        return;
    for (int i = 0; i < tableSize; ++i)
        buckets[i] = nullptr;
}

Hashtable::~Hashtable()
{
    if (!buckets)
        return;
    for (int i = 0; i < tableSize; ++i) {
        HashNode* node = buckets[i];
        while (node) {
            HashNode* next = node->next;
            delete node;
            node = next;
        }
    }
    memFree(buckets);
}

int Hashtable::bucketOf(int x, int y, int tableSize)
{
    const std::uint32_t key = std::uint32_t(x) << 16 | std::uint32_t(y);
    return static_cast<int>(key % std::uint32_t(tableSize));
}

void Hashtable::insert(Node* node)
{
    if (!buckets)
        return;
    Node*& head = buckets[bucketOf(node->x, node->y, tableSize)];
    node->next = head;
    head = node;
}

Node* Hashtable::find(int x, int y) const
{
    if (!buckets)
        return nullptr;
    for (HashNode* node = buckets[bucketOf(x, y, tableSize)]; node; node = node->next) {
        Node* candidate = static_cast<Node*>(node);
        if (candidate->x == x && candidate->y == y)
            return candidate;
    }
    return nullptr;
}

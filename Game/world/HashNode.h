#ifndef KAVREL_WORLD_HASHNODE_H
#define KAVREL_WORLD_HASHNODE_H

/*
  The chain link of the path finder's hash table (world/Hashtable.h), and the
  open-list mark of a search node.
*/

#include "core/Object.h"

#include <cstdint>

class HashNode : public Object {
public:
    HashNode() = default;
    ~HashNode() override;

    HashNode* next = nullptr;     // next node of the same bucket; null ends the chain
    std::uint32_t onOpen = 1;     // 1 while waiting in the open list, 0 once expanded
};

#endif

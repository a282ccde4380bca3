/*
 * Defines the chain link's destructor, which does not free the next node.
 */
#include "world/HashNode.h"

HashNode::~HashNode() = default;

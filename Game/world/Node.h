#ifndef KAVREL_WORLD_NODE_H
#define KAVREL_WORLD_NODE_H

/*
  One tile reached by a path search. Nodes belong to the hash table of their
  search and die with it; a found path leaves the search as copies of the
  nodes' positions (world/PathPoint.h).
*/

#include "world/HashNode.h"

class Tile;

class Node : public HashNode {
public:
    // A node for tile (x, y) reached from parent (null for the start), with
    // f at its initial 90000.0.
    Node(int x, int y, Node* parent) : x(x), y(y), parent(parent) {}

    // h = the straight distance from this tile to the goal tile; the squares
    // are summed in integers.
    void setHeuristic(int goalX, int goalY);

    int x;
    int y;               // counts along world z
    float h = 0.0f;      // heuristic, times the finder's weight
    float g = 0.0f;      // cost from the start; steps cost nothing
    double f = 90000.0;  // priority g + h
    Node* parent;
    // The world's tile under the node, kept so that expanding the node
    // need not look it up again; null off the grid.
    const Tile* tile = nullptr;
};

#endif

#ifndef KAVREL_ENTITIES_QUADTREE_H
#define KAVREL_ENTITIES_QUADTREE_H

/*
  A quadtree over the level rectangle, built whole to a fixed depth when a
  level is created and never split or merged afterwards. The entity manager
  keeps every collidable entity filed in the leaves that its bounding square
  overlaps, so that the collision pass compares an entity only with those
  sharing a leaf with it. While a level runs only the leaves' entity lists
  and the entities' leaf arrays change; no node is created or deleted.

  Geometry: a node covers x..x + width along world x and y..y + height
  along world z. Children halve their parent: child 0 is the low-x, high-z
  quarter, 1 high-x high-z, 2 low-x low-z, 3 high-x low-z. A square that
  only touches a rectangle's edge does not overlap it, and an empty square or
  rectangle overlaps nothing.

  The fields are a record read and changed directly by the entities and the
  manager. The tree does not own the entities and its destructor leaves their
  leaf arrays alone, so a tree may only be deleted once no entity is filed in
  it any more.
*/

#include "core/Object.h"

#include <vector>

class CollidableEntity;

class QuadTree : public Object {
public:
    // A visitor of traverse: returns false to stop the walk.
    using Visitor = bool (*)(QuadTree* node, void* user);

    // The root of a whole tree of the given depth over the world's extent
    // at this moment (width * tileSize by height * tileSize from (0, 0)).
    static QuadTree* create(int depth);
    // One node and, for a depth above 0, its whole subtree. With a parent
    // the node is the given quadrant (0 to 3) of it; without one it covers
    // the world. Null when memory ran out (the allocator reports it).
    static QuadTree* build(QuadTree* parentNode, int quadrant, int nodeDepth);
    // Deletes the subtree.
    ~QuadTree() override;
    QuadTree(const QuadTree&) = delete;
    QuadTree& operator=(const QuadTree&) = delete;

    // Files the entity in every leaf below this node that its bounding
    // square (origin -/+ radius in x and z) overlaps, and tells the entity
    // each leaf. Filing an entity twice is the caller's fault: the manager
    // always takes it out first.
    void insert(CollidableEntity* entity);
    // Calls visit on every node below this one, in pre-order (child 0 and
    // its subtree first), not on this node. False as soon as a visit returns
    // false; true otherwise.
    bool traverse(Visitor visit, void* user);
    bool isLeaf() const { return depth == 0; }

    QuadTree* parent = nullptr;
    QuadTree* children[4] = {nullptr, nullptr, nullptr, nullptr};  // owned; all null in a leaf
    float x = 0.0f;
    float y = 0.0f;  // world z
    float width = 0.0f;
    float height = 0.0f;
    std::vector<CollidableEntity*> entities;  // leaves only, in the order filed
    int depth = 0;                            // levels below this node

private:
    QuadTree() = default;

    // Whether the square at (bx, bz) of side b overlaps this node.
    bool overlapsSquare(float bx, float bz, float b) const;
    // insert for the entity's bounding square, worked out once at the root.
    void insertSquare(CollidableEntity* entity, float bx, float bz, float b);
};

#endif

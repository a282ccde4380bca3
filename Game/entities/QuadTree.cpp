#include "entities/QuadTree.h"

#include "entities/CollidableEntity.h"
#include "world/World.h"

namespace {

// Where each child's corner lies, in halves of its parent's size: child 0 is
// the low-x, high-z quarter.
struct Quadrant {
    float x;
    float y;
};
constexpr Quadrant QUADRANTS[4] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 0.0f}};

}  // namespace

QuadTree* QuadTree::create(int depth)
{
    return build(nullptr, 0, depth);
}

QuadTree* QuadTree::build(QuadTree* parentNode, int quadrant, int nodeDepth)
{
    QuadTree* node = new QuadTree();
    if (!node)
        return nullptr;
    node->parent = parentNode;
    // A negative depth would never reach the leaves.
    node->depth = nodeDepth > 0 ? nodeDepth : 0;
    if (parentNode) {
        const Quadrant& q = QUADRANTS[quadrant & 3];
        node->width = parentNode->width / 2.0f;
        node->height = parentNode->height / 2.0f;
        node->x = parentNode->x + q.x * node->width;
        node->y = parentNode->y + q.y * node->height;
    } else {
        const World* world = World::getInstance();
        node->width = float(world->getWidth()) * world->getTileSize();
        node->height = float(world->getHeight()) * world->getTileSize();
    }
    if (node->depth > 0) {
        for (int child = 0; child < 4; ++child)
            node->children[child] = build(node, child, node->depth - 1);
    }
    return node;
}

QuadTree::~QuadTree()
{
    for (QuadTree* child : children)
        delete child;
}

bool QuadTree::overlapsSquare(float bx, float bz, float b) const
{
    // Written so that a NaN in any value means no overlap.
    if (!(b > 0.0f) || !(width > 0.0f) || !(height > 0.0f))
        return false;
    return bx + b > x && bz + b > y && x + width > bx && y + height > bz;
}

void QuadTree::insert(CollidableEntity* entity)
{
    const float* origin = entity->getFrame()->getOrigin();
    const float r = entity->getCollisionRadius();
    insertSquare(entity, origin[0] - r, origin[2] - r, 2.0f * r);
}

void QuadTree::insertSquare(CollidableEntity* entity, float bx, float bz, float b)
{
    if (!overlapsSquare(bx, bz, b))
        return;
    if (isLeaf()) {
        entities.push_back(entity);
        entity->addQuadTreeNode(this);
        return;
    }
    // A child is missing only when memory ran out while the tree was built.
    for (QuadTree* child : children) {
        if (child)
            child->insertSquare(entity, bx, bz, b);
    }
}

bool QuadTree::traverse(Visitor visit, void* user)
{
    for (QuadTree* child : children) {
        if (!child)
            continue;
        if (!visit(child, user) || !child->traverse(visit, user))
            return false;
    }
    return true;
}

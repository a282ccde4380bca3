// The quadtree's layout over the level, the filing of entities by their
// bounding squares, and the pre-order walk.
#include "EntitiesFixture.h"

#include "entities/QuadTree.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Gives each test a tree five halvings deep. The level is created first, because QuadTree::create
// receives only a depth and the root still has to match the level's size. The tree lies flat: its
// x and y are the level's x and z. The tests follow the links from an entity to its leaves and
// back, and hand traverse a visitor that keeps its state behind a void pointer.
class QuadTreeTest : public EntitiesTest {
protected:
    // A 10 x 8 level of tile size 1: leaves of 0.3125 x 0.25.
    QuadTreeTest()
    {
        World::getInstance()->create(10, 8, 1.0f);
        tree.reset(QuadTree::create(5));
    }

    std::unique_ptr<QuadTree> tree;
};

TEST_F(QuadTreeTest, TheRootCoversTheLevelAndChildrenHalveTheirParent)
{
    EXPECT_EQ(tree->parent, nullptr);
    EXPECT_EQ(tree->depth, 5);
    EXPECT_EQ(tree->width, 10.0f);
    EXPECT_EQ(tree->height, 8.0f);
    // The order matters to insertion and traversal: 0 and 1 are the high-y pair, 2 and 3 the low-y
    // pair, lower x first.
    const struct {
        float x, y;
    } corners[4] = {{0.0f, 4.0f}, {5.0f, 4.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        const QuadTree* child = tree->children[i];
        EXPECT_EQ(child->parent, tree.get());
        EXPECT_EQ(child->x, corners[i].x) << "child " << i;
        EXPECT_EQ(child->y, corners[i].y) << "child " << i;
        EXPECT_EQ(child->width, 5.0f);
        EXPECT_EQ(child->height, 4.0f);
    }
    // Child 2 keeps the low corner, so five steps down end at the leaf on the origin, 10 / 32 =
    // 0.3125 wide and 8 / 32 = 0.25 high.
    const QuadTree* leaf = tree.get();
    while (!leaf->isLeaf())
        leaf = leaf->children[2];
    EXPECT_EQ(leaf->width, 0.3125f);
    EXPECT_EQ(leaf->height, 0.25f);
    EXPECT_EQ(leaf->children[0], nullptr);

    int leaves = 0;
    // Returning true keeps the walk going to the end, and each leaf adds 1: 4^5 = 1024.
    tree->traverse([](QuadTree* node, void* count) { *static_cast<int*>(count) += node->isLeaf(); return true; },
                   &leaves);
    EXPECT_EQ(leaves, 1024);
}

TEST_F(QuadTreeTest, AnEntityIsFiledInEveryLeafItsSquareOverlaps)
{
    // Ordered comparisons with NaN are false, so an overlap test written as a series of rejections
    // would let it into every leaf; the expected count is 0.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x, z, radius;
        std::size_t leaves;
    } cases[] = {
        {0.5f, 0.5f, 0.1f, 2},         // within one column, across two rows
        {0.3125f, 0.25f, 0.1f, 4},     // on a leaf corner
        {0.46875f, 0.40625f, 0.15625f, 2},  // edges on leaf boundaries: the leaves beyond are only touched
        {5.0f, 4.0f, 1.0f, 64},        // 8 columns by 8 rows
        {-0.05f, 0.1f, 0.1f, 1},       // partly off the level
        {0.5f, 0.5f, 0.0f, 0},
        {20.0f, 20.0f, 1.0f, 0},
        {10.5f, 4.0f, 0.5f, 0},        // its square ends on the level's edge
        {nan, 0.5f, 0.1f, 0},
        {0.5f, 0.5f, nan, 0},
    };
    for (const auto& c : cases) {
        CollidableEntity entity(&Entity::Type::COW);
        entity.getFrame()->setOrigin(c.x, 0.0f, c.z);
        entity.setCollisionCircle(c.radius);
        tree->insert(&entity);
        const std::vector<QuadTree*>& leaves = entity.getQuadTreeNodes();
        EXPECT_EQ(leaves.size(), c.leaves) << c.x << ", " << c.z << " radius " << c.radius;
        for (QuadTree* leaf : leaves) {
            EXPECT_TRUE(leaf->isLeaf());
            EXPECT_EQ(std::count(leaf->entities.begin(), leaf->entities.end(), &entity), 1);
        }
        // The entity dies at the end of this pass while the tree serves the next case, and leaves
        // hold plain pointers.
        entity.removeFromQuadTree();
        EXPECT_TRUE(entity.getQuadTreeNodes().empty());
        for (QuadTree* leaf : leaves)
            EXPECT_EQ(std::count(leaf->entities.begin(), leaf->entities.end(), &entity), 0);
    }
}

TEST_F(QuadTreeTest, TheTwoLeavesOfAnEntityAcrossARowBoundary)
{
    CollidableEntity entity(&Entity::Type::COW);
    entity.getFrame()->setOrigin(0.5f, 0.0f, 0.5f);
    entity.setCollisionCircle(0.1f);
    tree->insert(&entity);
    ASSERT_EQ(entity.getQuadTreeNodes().size(), 2u);
    for (const QuadTree* leaf : entity.getQuadTreeNodes())
        EXPECT_EQ(leaf->x, 0.3125f);
    // The square spans z 0.4 to 0.6 and the row boundary at 0.5 also divides two parents, so the
    // order is settled two levels above the leaves: child 0 there covers z 0.5 to 1 and is entered
    // before child 2.
    EXPECT_EQ(entity.getQuadTreeNodes()[0]->y, 0.5f) << "child 0 of each parent is its high-z quarter";
    EXPECT_EQ(entity.getQuadTreeNodes()[1]->y, 0.25f);
    entity.removeFromQuadTree();
}

TEST_F(QuadTreeTest, TraverseVisitsInPreOrderAndStopsAtTheFirstRefusal)
{
    World::getInstance()->create(4, 4, 1.0f);
    // Two levels below the root make 4 + 16 = 20 visits; the root itself is not passed to the
    // visitor.
    std::unique_ptr<QuadTree> small(QuadTree::create(2));
    struct Walk {
        std::vector<const QuadTree*> visited;
        std::size_t stopAt = 0;  // refuse the visit with this number (from 1); 0 never
    };
    const QuadTree::Visitor record = [](QuadTree* node, void* user) {
        Walk& walk = *static_cast<Walk*>(user);
        walk.visited.push_back(node);
        return walk.visited.size() != walk.stopAt;
    };

    Walk whole;
    EXPECT_TRUE(small->traverse(record, &whole));
    ASSERT_EQ(whole.visited.size(), 20u);
    const QuadTree* first = small->children[0];
    const std::vector<const QuadTree*> start = {first, first->children[0], first->children[1], first->children[2],
                                                first->children[3], small->children[1]};
    EXPECT_TRUE(std::equal(start.begin(), start.end(), whole.visited.begin()));

    std::unique_ptr<QuadTree> shallow(QuadTree::create(1));
    Walk refused;
    refused.stopAt = 2;
    EXPECT_FALSE(shallow->traverse(record, &refused));
    EXPECT_EQ(refused.visited.size(), 2u);

    Walk deep;
    deep.stopAt = 3;  // inside child 0's subtree
    // The third visit is child 0's second leaf. The refusal has to pass up through child 0 to end
    // the root's loop too, or child 1 would become a fourth visit.
    EXPECT_FALSE(small->traverse(record, &deep));
    EXPECT_EQ(deep.visited.size(), 3u);
}

}  // namespace

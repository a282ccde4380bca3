// The path finder's parts that stand alone: the open list's order, the hash
// table's buckets and node store, and the heuristic.
#include "world/Hashtable.h"
#include "world/Node.h"
#include "world/PathFinder.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

Node* nodeWithF(double f)
{
    Node* node = new Node(0, 0, nullptr);
    node->f = f;
    return node;
}

TEST(OpenListTest, KeepsDescendingOrderWithEqualPrioritiesInFront)
{
    std::vector<std::unique_ptr<Node>> owned;
    std::vector<PathFinder::OpenEntry> open;
    for (double f : {5.0, 3.0, 4.0}) {
        owned.emplace_back(nodeWithF(f));
        PathFinder::insertOpen(open, owned.back().get());
    }
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0].node->f, 5.0);
    EXPECT_EQ(open[1].node->f, 4.0);
    EXPECT_EQ(open[2].node->f, 3.0);

    Node* const firstFour = open[1].node;
    owned.emplace_back(nodeWithF(4.0));
    PathFinder::insertOpen(open, owned.back().get());
    EXPECT_EQ(open[1].node, owned.back().get()) << "a new node goes before the node of equal f";
    EXPECT_EQ(open[2].node, firstFour);

    for (double f : {6.0, 1.0}) {
        owned.emplace_back(nodeWithF(f));
        PathFinder::insertOpen(open, owned.back().get());
    }
    EXPECT_EQ(open.front().f, 6.0);
    EXPECT_EQ(open.back().f, 1.0);
}

TEST(HashtableTest, FindsNodesByTileOnAndOffTheGrid)
{
    // A 4 x 5 grid: one bucket per tile. Tile (2, 3) of the grid and tile
    // (-1, 13) off it share bucket 13.
    Hashtable table(4, 5);
    ASSERT_TRUE(table.isValid());
    EXPECT_EQ(table.bucketOf(2, 3), 2 * 5 + 3);
    EXPECT_EQ(table.bucketOf(-1, 13), int(((0xFFFFFFFFu << 16) | 13u) % 20u));
    ASSERT_EQ(table.bucketOf(-1, 13), table.bucketOf(2, 3));

    Node* onGrid = table.addNode(2, 3, nullptr);
    Node* offGrid = table.addNode(-1, 13, onGrid);
    ASSERT_NE(onGrid, nullptr);
    ASSERT_NE(offGrid, nullptr);
    EXPECT_EQ(table.find(2, 3), onGrid);
    EXPECT_EQ(table.find(-1, 13), offGrid);
    EXPECT_EQ(offGrid->next, onGrid) << "new nodes go to the head of their bucket";
    EXPECT_EQ(offGrid->parent, onGrid);
    EXPECT_EQ(table.find(3, 2), nullptr);
    EXPECT_EQ(table.find(4, 0), nullptr);
}

TEST(HashtableTest, HoldsANodeForEveryTileOfAGridAcrossItsBlocksSearchAfterSearch)
{
    Hashtable table(40, 30);
    EXPECT_TRUE(table.isForGrid(40, 30));
    EXPECT_FALSE(table.isForGrid(30, 40));
    // A whole grid, then after clearing a part of it, so that kept blocks
    // are taken again and the last of them is left over.
    for (const int columns : {40, 13}) {
        SCOPED_TRACE(columns);
        table.clear();
        EXPECT_EQ(table.find(0, 0), nullptr) << "cleared";
        for (int x = 0; x < columns; ++x)
            for (int y = 0; y < 30; ++y)
                ASSERT_NE(table.addNode(x, y, nullptr), nullptr);
        for (int x = 0; x < 40; ++x) {
            for (int y = 0; y < 30; ++y) {
                const Node* node = table.find(x, y);
                if (x >= columns) {
                    EXPECT_EQ(node, nullptr);
                    continue;
                }
                ASSERT_NE(node, nullptr);
                EXPECT_EQ(node->x * 100 + node->y, x * 100 + y);
            }
        }
    }
}

TEST(NodeTest, HeuristicIsTheStraightDistanceToTheGoal)
{
    Node node(1, 2, nullptr);
    EXPECT_EQ(node.f, 90000.0);
    EXPECT_EQ(node.onOpen, 1u);
    node.setHeuristic(4, 6);
    EXPECT_FLOAT_EQ(node.h, 5.0f);
    node.setHeuristic(1, 2);
    EXPECT_EQ(node.h, 0.0f);
}

}  // namespace

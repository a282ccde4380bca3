// The path finder's parts that stand alone: the open list's order, the hash
// table's buckets and the heuristic.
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
    std::vector<Node*> open;
    for (double f : {5.0, 3.0, 4.0}) {
        owned.emplace_back(nodeWithF(f));
        PathFinder::insertOpen(open, owned.back().get());
    }
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0]->f, 5.0);
    EXPECT_EQ(open[1]->f, 4.0);
    EXPECT_EQ(open[2]->f, 3.0);

    Node* const firstFour = open[1];
    owned.emplace_back(nodeWithF(4.0));
    PathFinder::insertOpen(open, owned.back().get());
    EXPECT_EQ(open[1], owned.back().get()) << "a new node goes before the node of equal f";
    EXPECT_EQ(open[2], firstFour);

    for (double f : {6.0, 1.0}) {
        owned.emplace_back(nodeWithF(f));
        PathFinder::insertOpen(open, owned.back().get());
    }
    EXPECT_EQ(open.front()->f, 6.0);
    EXPECT_EQ(open.back()->f, 1.0);
}

TEST(HashtableTest, FindsNodesByTileAcrossSharedBuckets)
{
    // Keys that differ by the table size share a bucket: (2, 3) and (2, 202).
    const int size = PathFinder::TABLE_SIZE;
    const int bucket = Hashtable::bucketOf(2, 3, size);
    EXPECT_EQ(bucket, int(((2u << 16) | 3u) % 199u));
    EXPECT_EQ(Hashtable::bucketOf(2, 3 + size, size), bucket);

    Hashtable table(size);
    ASSERT_TRUE(table.isValid());
    Node* first = new Node(2, 3, nullptr);
    Node* sameBucket = new Node(2, 3 + size, first);
    table.insert(first);
    table.insert(sameBucket);
    EXPECT_EQ(table.find(2, 3), first);
    EXPECT_EQ(table.find(2, 3 + size), sameBucket);
    EXPECT_EQ(sameBucket->next, first) << "new nodes go to the head of their bucket";
    EXPECT_EQ(table.find(3, 2), nullptr);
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

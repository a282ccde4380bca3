// Tiles: type bounds and the wall accessors' side bounds.
#include "world/Tile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TileTest, StartsAsDefaultGround)
{
    const Tile tile;
    // A fresh tile already holds a type that setType would accept: 1 is the lowest of the accepted
    // range 1 to 9.
    EXPECT_EQ(tile.getType(), 1);
    EXPECT_EQ(tile.getFloorTexture(), 0);
    EXPECT_EQ(tile.getRoofTexture(), 0);
    EXPECT_EQ(tile.roofHeight, 0);
    EXPECT_EQ(tile.amplification, 0.0f);
    for (int side = 0; side < 4; ++side) {
        EXPECT_FALSE(tile.walls[side].active);
        EXPECT_FALSE(tile.walls[side].obstructs);
        EXPECT_EQ(tile.getWallTexture(side), 0);
        EXPECT_EQ(tile.getWallHeight(side), 0.0f);
    }
}

TEST(TileTest, AcceptsTypesOneToNineAndLogsOthers)
{
    const struct {
        int type;
        bool accepted;
    } cases[] = {{0, false}, {1, true}, {5, true}, {9, true}, {10, false}, {-1, false}};
    for (const auto& c : cases) {
        Tile tile;
        // Type 3 is neither the default 1 nor one of the cases, so a refused value is seen to
        // leave the old type in place rather than reset it.
        tile.setType(3);
        testing::internal::CaptureStdout();
        tile.setType(c.type);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(tile.getType(), c.accepted ? c.type : 3) << c.type;
        // The source line number between the two pieces is left out of the match, so edits to
        // Tile.cpp that move the call don't break the test.
        const bool logged = out.rfind("<ERROR> [Tile.cpp:", 0) == 0 &&
                            out.find("]\tTile Type out of scope of enums!\n") != std::string::npos;
        EXPECT_EQ(logged, !c.accepted) << c.type << ": " << out;
    }
}

TEST(TileTest, WallAccessorsIgnoreSidesOutsideZeroToThree)
{
    Tile tile;
    tile.walls[1].obstructs = true;
    tile.setWall(1, true, 7, 2.5f);
    EXPECT_TRUE(tile.isWallActive(1));
    EXPECT_EQ(tile.getWallTexture(1), 7);
    EXPECT_EQ(tile.getWallHeight(1), 2.5f);
    EXPECT_TRUE(tile.walls[1].obstructs) << "setWall leaves the obstructs flag";

    // The values written are nonzero, so a getter that found them anywhere would not return its
    // false or 0.
    for (int side : {-1, 4, 100}) {
        tile.setWall(side, true, 9, 9.0f);
        tile.setWallActive(side, true);
        tile.setWallTexture(side, 9);
        tile.setWallHeight(side, 9.0f);
        EXPECT_FALSE(tile.isWallActive(side));
        EXPECT_EQ(tile.getWallTexture(side), 0);
        EXPECT_EQ(tile.getWallHeight(side), 0.0f);
    }
    // The bad sides must not land on a neighbour either: 4 wrapped round would show up on side 0,
    // and -1 on side 3.
    for (int side : {0, 2, 3}) {
        EXPECT_FALSE(tile.isWallActive(side));
        EXPECT_EQ(tile.getWallTexture(side), 0);
    }
    EXPECT_EQ(tile.getWallTexture(1), 7);
}

}  // namespace

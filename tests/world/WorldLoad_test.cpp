// Reading level files made with the levelwriter library: where each record
// lands, how tiles get their type, amplification and walls, and how missing
// and damaged files are refused.
#include "WorldFixture.h"

#include "entities/EntityManager.h"
#include "entities/QuadTree.h"
#include "world/EntityData.h"
#include "world/Tile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string>

namespace {

using WorldLoadTest = WorldTest;

// Returns what the load printed to standard output, so an empty string means it logged nothing.
// Only one gtest capture can be open at a time, so the load must stay between the paired calls.
std::string capturedLoad(World& world, const std::string& path)
{
    testing::internal::CaptureStdout();
    world.loadLevel(path);
    return testing::internal::GetCapturedStdout();
}

TEST_F(WorldLoadTest, TileRecordsFillTheGridRowByRow)
{
    Level level = makeLevel(2, 3, 1.0f);
    // Records run along x first: in a grid 2 wide, index 5 is row 5 / 2 = 2, column 5 % 2 = 1,
    // read back below as getTile(1, 2).
    LevelTile& sixth = level.tiles.at(5);
    sixth.floorTexture = 7;
    sixth.roofHeight = 3;
    // The braces hold active, texture, height, obstructs, in that order. One wall is active
    // without obstructing and the other the reverse, so swapped flags would show.
    sixth.walls[2] = LevelWall{1, 9, 2.5f, 0};
    sixth.walls[3] = LevelWall{0, 4, 1.0f, 1};
    EXPECT_EQ(capturedLoad(*world, writeLevel("grid.lvl", level)), "");

    EXPECT_EQ(world->getWidth(), 2);
    EXPECT_EQ(world->getHeight(), 3);
    EXPECT_EQ(world->getTileSize(), 1.0f);
    EXPECT_EQ(world->getNumFloorTextures(), 8);
    EXPECT_EQ(world->getNumWallTextures(), 11);
    EXPECT_EQ(world->getNumRoofTextures(), 2);
    // Each coordinate needs its own bound. In a 2 by 3 grid (2, 0) has flat index 2, which is the
    // valid tile (0, 1), so checking the index alone would wrongly find a tile.
    EXPECT_EQ(world->getTile(2, 0), nullptr);
    EXPECT_EQ(world->getTile(0, 3), nullptr);

    const Tile* tile = world->getTile(1, 2);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->getFloorTexture(), 7);
    EXPECT_EQ(tile->roofHeight, 3);
    EXPECT_EQ(tile->getRoofTexture(), 0);
    EXPECT_TRUE(tile->walls[2].active);
    EXPECT_FALSE(tile->walls[2].obstructs);
    EXPECT_EQ(tile->walls[2].texture, 9);
    EXPECT_EQ(tile->walls[2].height, 2.5f);
    EXPECT_FALSE(tile->walls[3].active);
    EXPECT_TRUE(tile->walls[3].obstructs);
    EXPECT_EQ(tile->walls[3].texture, 4);
    // These are records 4 and 3, neighbours of the changed one; they keep the defaults if no field
    // spills into another record.
    EXPECT_EQ(world->getTile(0, 2)->roofHeight, 0);
    EXPECT_EQ(world->getTile(1, 1)->getFloorTexture(), 0);
}

TEST_F(WorldLoadTest, TypesComeFromFloorColumnsAndAmplificationFromTheTableAtLoad)
{
    // Set before the load because each tile takes its amplification from the table while loading.
    // Type 5 is left at the table's -1.
    world->setAmplification(1, 0.5f);
    // The recorded type is ignored: a record of type 5 with floor 5 becomes type 1, and one of
    // type 1 with floor 6 becomes type 5.
    const struct {
        int recordType, floor, type;
        float amplification;
    } cases[] = {{1, 0, 1, 0.5f}, {5, 5, 1, 0.5f}, {1, 6, 5, -1.0f}, {9, 7, 5, -1.0f}, {0, 40, 5, -1.0f}};
    const int count = int(std::size(cases));
    Level level = makeLevel(count, 1, 1.0f);
    for (int i = 0; i < count; ++i) {
        level.tileAt(i, 0).type = cases[i].recordType;
        level.tileAt(i, 0).floorTexture = cases[i].floor;
    }
    world->loadLevel(writeLevel("types.lvl", level));
    // A change after the load must not reach tiles already built: those of type 1 still answer
    // 0.5, not 2.
    world->setAmplification(1, 2.0f);
    for (int i = 0; i < count; ++i) {
        const Tile* tile = world->getTile(i, 0);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getType(), cases[i].type) << "floor " << cases[i].floor;
        EXPECT_EQ(tile->amplification, cases[i].amplification) << "floor " << cases[i].floor;
    }
}

TEST_F(WorldLoadTest, WallFlagsAreBytesAndAnyNonZeroByteIsSet)
{
    Level level = makeLevel(1, 1, 1.0f);
    // The values catch narrow tests of a flag: 2 fails a comparison with 1, while 255 and 128 turn
    // negative when read as signed bytes. Side 3 keeps its defaults, with neither flag set.
    level.tileAt(0, 0).walls[0] = LevelWall{2, 0, 1.0f, 255};
    level.tileAt(0, 0).walls[1] = LevelWall{1, 0, 1.0f, 0};
    level.tileAt(0, 0).walls[2] = LevelWall{0, 0, 1.0f, 128};
    world->loadLevel(writeLevel("flags.lvl", level));
    const Tile* tile = world->getTile(0, 0);
    ASSERT_NE(tile, nullptr);
    const bool expected[4][2] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (int side = 0; side < 4; ++side) {
        EXPECT_EQ(tile->walls[side].active, expected[side][0]) << side;
        EXPECT_EQ(tile->walls[side].obstructs, expected[side][1]) << side;
    }
}

TEST_F(WorldLoadTest, ALevelWithoutEntityRecordsStillBuildsItsGrid)
{
    // A larger grid comes first, so that tile (4, 4) exists until the load replaces it with 3 by 4
    // tiles.
    world->create(5, 5, 1.0f);
    EXPECT_EQ(capturedLoad(*world, writeLevel("empty.lvl", makeLevel(3, 4, 0.5f))), "");
    EXPECT_EQ(world->getWidth(), 3);
    EXPECT_EQ(world->getHeight(), 4);
    EXPECT_EQ(world->getTileSize(), 0.5f);
    EXPECT_NE(world->getTile(2, 3), nullptr);
    EXPECT_EQ(world->getTile(4, 4), nullptr) << "the earlier level's grid is gone";
    EXPECT_TRUE(EntityManager::getInstance()->getEntities().empty());
    const QuadTree* tree = EntityManager::getInstance()->getQuadTree();
    ASSERT_NE(tree, nullptr);
    // The tree is measured in world units, not tiles: 3 * 0.5 = 1.5 wide and 4 * 0.5 = 2 high.
    EXPECT_EQ(tree->width, 1.5f) << "the quadtree covers the new level";
    EXPECT_EQ(tree->height, 2.0f);
}

TEST_F(WorldLoadTest, AMissingFileIsLoggedOnceAndChangesNothing)
{
    world->create(2, 2, 1.0f);
    // The tile's address serves as the marker: a grid rebuilt with the same size would pass the
    // width check alone.
    const Tile* before = world->getTile(1, 1);
    const std::string out = capturedLoad(*world, "assets\\maps\\nothing.lvl");
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // source line number after the colon open.
    EXPECT_EQ(out.rfind("<ERROR> [World.cpp:", 0), 0u) << out;
    EXPECT_NE(out.find("]\tlevel <assets\\maps\\nothing.lvl> not found!\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("not found", out.find("not found") + 1), std::string::npos) << "logged once";
    EXPECT_EQ(world->getWidth(), 2);
    EXPECT_EQ(world->getTile(1, 1), before);
}

TEST_F(WorldLoadTest, DamagedFilesAreRefusedBeforeAnythingIsUsed)
{
    Level level = makeLevel(2, 2, 1.0f);
    LevelEntity cow;
    cow.script = "cow.lua";
    level.entities.push_back(cow);
    const std::string good = encodeLevel(level);
    // Offset of the four-byte entity count, which follows the header and the 2 * 2 tile records.
    // Changing the level's size above means changing the factor 4 here.
    const std::size_t countAt = LEVEL_HEADER_BYTES + 4 * LEVEL_TILE_BYTES;
    // Overwrites one integer in a copy and leaves the good bytes alone. Width sits at offset 0 and
    // height at 4.
    auto patched = [&good](std::size_t at, std::int32_t value) {
        std::string bytes = good;
        patchInt32(bytes, at, value);
        return bytes;
    };
    auto withTileSize = [&level](float size) {
        Level copy = level;
        copy.tileSize = size;
        return encodeLevel(copy);
    };
    // Each case breaks one rule of the format. The huge sizes and counts would overflow 32-bit
    // products, and a count of 2 is followed by just one record, which is itself intact.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"cut within the header", good.substr(0, 8)},
        {"cut within the tiles", good.substr(0, LEVEL_HEADER_BYTES + 3 * LEVEL_TILE_BYTES)},
        {"cut before the count", good.substr(0, countAt + 2)},
        {"cut within the entities", good.substr(0, good.size() - 1)},
        {"huge width", patched(0, 0x7FFFFFFF)},
        {"huge width and height", patched(4, 0x7FFFFFFF).replace(0, 4, std::string("\xFF\xFF\xFF\x7F", 4))},
        {"negative width", patched(0, -2)},
        {"negative height", patched(4, -1)},
        {"zero width", patched(0, 0)},
        {"tile size not a number", withTileSize(std::numeric_limits<float>::quiet_NaN())},
        {"infinite tile size", withTileSize(std::numeric_limits<float>::infinity())},
        {"negative tile size", withTileSize(-1.0f)},
        {"zero tile size", withTileSize(0.0f)},
        {"negative count", patched(countAt, -1)},
        {"count past the end", patched(countAt, 2)},
        {"huge count", patched(countAt, 0x7FFFFFFF)},
    };
    // The one entity's script leaves a trace in a global, so a loader that ran records before
    // checking the whole file would be caught.
    writeScript("cow.lua", "cowScriptRan = true");
    for (const auto& c : cases) {
        // A 3 by 3 level is made anew for every case; the damaged files describe a 2 by 2 one at
        // heart, so width 3 proves the old level stayed.
        world->create(3, 3, 1.0f);
        const Tile* before = world->getTile(2, 2);
        const std::string out = capturedLoad(*world, writeLevelBytes("damaged.lvl", c.bytes));
        EXPECT_EQ(out.rfind("<ERROR> [World.cpp:", 0), 0u) << c.name << ": " << out;
        EXPECT_NE(out.find("]\tlevel <damaged.lvl> is damaged: "), std::string::npos) << c.name << ": " << out;
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << c.name << ": " << out;
        EXPECT_EQ(world->getWidth(), 3) << c.name;
        EXPECT_EQ(world->getTile(2, 2), before) << c.name;
    }
    EXPECT_EQ(luaGlobal("cowScriptRan"), "<nil>") << "no record of a damaged file is loaded";
}

TEST(EntityRecordTest, DecodesEveryFieldWithABoundedName)
{
    Level level = makeLevel(1, 1, 1.0f);
    LevelEntity record;
    // 128 letters leave no closing zero in the name, so the decoder has to end the string itself,
    // after 127.
    record.script = std::string(128, 'a');
    record.x = 1.5f;
    record.y = -2.0f;
    record.z = 3.25f;
    record.heading = 270.0f;
    // A negative id, a flag of 2 and an order of 65536, one more than 16 bits hold, show that
    // sign, any non-zero flag and full width survive.
    record.levelId = -7;
    record.isWaypoint = 2;
    record.waypointOrder = 65536;
    level.entities.push_back(record);
    const std::string bytes = encodeLevel(level);
    // The first entity record starts after the header, the single tile and the four-byte count.
    const auto* at = reinterpret_cast<const unsigned char*>(bytes.data()) + LEVEL_HEADER_BYTES + LEVEL_TILE_BYTES + 4;

    const EntityData data = EntityData::decode(at);
    EXPECT_EQ(std::strlen(data.scriptName), 127u) << "a name without its zero is cut within the record";
    EXPECT_EQ(data.x, 1.5f);
    EXPECT_EQ(data.y, -2.0f);
    EXPECT_EQ(data.z, 3.25f);
    EXPECT_EQ(data.heading, 270.0f);
    EXPECT_EQ(data.levelId, -7);
    EXPECT_TRUE(data.isWaypoint);
    EXPECT_EQ(data.waypointOrder, 65536);
}

TEST(EntityRecordTest, ScriptNamesMustStayInsideTheScriptsFolder)
{
    // Two dots are refused only as a whole path component, with either slash as separator, so
    // "..cow.lua" passes and "cattle\\.." does not. A leading slash or a drive prefix is refused
    // too.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"cow.lua", true},       {"cattle/cow.lua", true},  {"..cow.lua", true},      {"cow..lua", true},
        {"a/..b/c.lua", true},   {"../cow.lua", false},     {"..\\cow.lua", false},   {"cattle/../../x", false},
        {"cattle\\..", false},   {"..", false},             {"/etc/passwd", false},   {"\\cow.lua", false},
        {"C:cow.lua", false},    {"C:\\cow.lua", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSafeScriptName(c.name), c.safe) << c.name;
}

}  // namespace

// The level-file library of the levelwriter tool: the exact bytes it writes,
// reading them back, and the text description it compiles.
#include "LevelFile.h"
#include "LevelText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Builds the number from its highest byte down, whatever the host's byte order. The cast to
// uint8_t keeps a char above 0x7f from spreading its sign over the upper bits.
std::uint32_t wordAt(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

float floatAt(const std::string& bytes, std::size_t at)
{
    const std::uint32_t word = wordAt(bytes, at);
    float value;
    // Copies the bits instead of converting the value: 0x3fc00000 becomes 1.5, not a large whole
    // number.
    std::memcpy(&value, &word, sizeof value);
    return value;
}

TEST(LevelFileTest, WritesTheLittleEndianLayoutByteForByte)
{
    Level level = makeLevel(2, 1, 1.5f);
    LevelTile& second = level.tileAt(1, 0);
    second.type = 5;
    second.floorTexture = 6;
    second.roofHeight = 3;
    second.walls[2] = LevelWall{1, 10, 2.5f, 1};
    LevelEntity entity;
    entity.script = "cow.lua";
    entity.x = 1.0f;
    entity.y = 2.0f;
    entity.z = 3.0f;
    entity.heading = 90.0f;
    entity.levelId = 7;
    entity.isWaypoint = 1;
    entity.waypointOrder = 4;
    level.entities.push_back(entity);

    const std::string bytes = encodeLevel(level);
    // A header of 12 bytes, two tiles of 76 (three words and four walls of 16), the entity count
    // in 4 and one record of 156: 324 in all.
    ASSERT_EQ(bytes.size(), 12u + 2 * 76 + 4 + 156);
    EXPECT_EQ(wordAt(bytes, 0), 2u);
    EXPECT_EQ(wordAt(bytes, 4), 1u);
    EXPECT_EQ(floatAt(bytes, 8), 1.5f);
    const std::size_t tile = 12 + 76;
    EXPECT_EQ(wordAt(bytes, tile), 5u);
    EXPECT_EQ(wordAt(bytes, tile + 4), 6u);
    EXPECT_EQ(wordAt(bytes, tile + 8), 3u);
    // The walls come after the tile's three words, and two walls of 16 bytes stand before side 2:
    // 88 + 12 + 32 = 132.
    const std::size_t wall = tile + 12 + 2 * 16;
    EXPECT_EQ(bytes.substr(wall, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(wordAt(bytes, wall + 4), 10u);
    EXPECT_EQ(floatAt(bytes, wall + 8), 2.5f);
    EXPECT_EQ(bytes.substr(wall + 12, 4), std::string("\x01\0\0\0", 4));
    const std::size_t count = 12 + 2 * 76;
    EXPECT_EQ(wordAt(bytes, count), 1u);
    const std::size_t record = count + 4;
    EXPECT_EQ(bytes.substr(record, 8), std::string("cow.lua\0", 8));
    // The name has a field of 128 bytes: "cow.lua" and its closing zero fill 8, and the other 120
    // must be zero. The numbers follow from byte 128 on, four bytes each, up to 156.
    EXPECT_EQ(bytes.substr(record + 8, 120), std::string(120, '\0'));
    EXPECT_EQ(floatAt(bytes, record + 128), 1.0f);
    EXPECT_EQ(floatAt(bytes, record + 136), 3.0f);
    EXPECT_EQ(floatAt(bytes, record + 140), 90.0f);
    EXPECT_EQ(wordAt(bytes, record + 144), 7u);
    EXPECT_EQ(bytes.substr(record + 148, 4), std::string("\x01\0\0\0", 4));
    EXPECT_EQ(wordAt(bytes, record + 152), 4u);
}

TEST(LevelFileTest, ReadsBackWhatItWrote)
{
    Level level = makeLevel(3, 2, 2.0f);
    level.tileAt(2, 1).walls[3] = LevelWall{1, 4, 1.25f, 0};
    level.tileAt(0, 1).roofHeight = 2;
    LevelEntity entity;
    entity.script = "Redneck 1.lua";
    entity.heading = -45.0f;
    entity.levelId = -3;
    level.entities.push_back(entity);

    Level back;
    std::string error;
    ASSERT_TRUE(decodeLevel(encodeLevel(level), back, error)) << error;
    // Comparing the encoded forms covers each field the writer stores. A field lost in writing
    // would be missing from both, so two values are also checked directly.
    EXPECT_EQ(encodeLevel(back), encodeLevel(level));
    EXPECT_EQ(back.tileAt(2, 1).walls[3].height, 1.25f);
    EXPECT_EQ(back.entities.at(0).script, "Redneck 1.lua");
}

TEST(LevelFileTest, TheReaderRefusesFilesWhoseSizesDisagree)
{
    const std::string good = encodeLevel(makeLevel(2, 2, 1.0f));
    std::string hugeWidth = good;
    // Width 2147483647 times height 2 does not fit in a signed 32-bit number, so the size check
    // must not rely on a product that overflows.
    patchInt32(hugeWidth, 0, 0x7FFFFFFF);
    std::string negativeCount = good;
    // Four tiles end at 12 + 4 * 76 = 316, where the entity count stands. Taken as unsigned, -1
    // would mean 4294967295 records.
    patchInt32(negativeCount, 12 + 4 * 76, -1);
    std::string countPastEnd = good;
    patchInt32(countPastEnd, 12 + 4 * 76, 1);
    // The sizes agree here and only the value is wrong. A NaN fails every ordered comparison, so a
    // test such as tileSize <= 0 does not catch it.
    Level nanTileSize = makeLevel(2, 2, std::nanf(""));

    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"truncated tiles", good.substr(0, 12 + 76)},
        {"huge width", hugeWidth},
        {"negative count", negativeCount},
        {"count past the end", countPastEnd},
        {"trailing bytes", good + "x"},
        {"tile size not a number", encodeLevel(nanTileSize)},
    };
    for (const auto& c : cases) {
        Level level;
        std::string error;
        EXPECT_FALSE(decodeLevel(c.bytes, level, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// In the map a row is a z and a character an x, so B covers x 2 to 3 and z 0 to 1.
const char* const FARM_TEXT = R"(# a small farm
size 4 3
tilesize 2
legend . floor 0
legend B floor 6 roof 2     # barn floor, wooden, roofed
map
..BB
..BB
....
end
style fence 3 1.5 solid
style glass 5 2 drawn
style hedge 0 0 blocking
box 2 0 3 1 fence
gap 2 0 0
wall 0 2 2 glass
run 0 2 1 2 3 hedge
entity 1 "farmer one.lua" 1.5 0 2.5 90
waypoint 1 2 wp.lua 3 0 4 0
)";

TEST(LevelTextTest, CompilesMapLegendWallsAndRecords)
{
    Level level;
    std::string error;
    ASSERT_TRUE(compileLevelText(FARM_TEXT, level, error)) << error;
    EXPECT_EQ(level.width, 4);
    EXPECT_EQ(level.height, 3);
    EXPECT_EQ(level.tileSize, 2.0f);

    const LevelTile& barn = level.tileAt(3, 1);
    EXPECT_EQ(barn.floorTexture, 6);
    EXPECT_EQ(barn.roofHeight, 2);
    // The text gives no type; the compiler derives it, here 5 for the barn's tile and 1 for the
    // open ground.
    EXPECT_EQ(barn.type, 5);
    EXPECT_EQ(level.tileAt(0, 0).type, 1);
    EXPECT_EQ(level.tileAt(0, 0).roofHeight, 0);

    // The box walls its own border tiles; the gap opens one side again.
    const LevelWall fence{1, 3, 1.5f, 1};
    // Sides are 0 lower z, 1 upper x, 2 upper z and 3 lower x, and a LevelWall lists active,
    // texture, height and obstructs. A solid style sets both flags, a drawn one only active, a
    // blocking one only obstructs. Side 1 of tile (2, 0) lies inside the box and stays open.
    const struct {
        int x, z, side;
        LevelWall wall;
    } walls[] = {
        {2, 0, 0, LevelWall{}}, {3, 0, 0, fence}, {2, 1, 2, fence}, {3, 1, 2, fence}, {2, 0, 3, fence},
        {2, 1, 3, fence},       {3, 0, 1, fence}, {3, 1, 1, fence}, {2, 0, 1, LevelWall{}},
        {0, 2, 2, LevelWall{1, 5, 2.0f, 0}},      {0, 2, 3, LevelWall{0, 0, 0.0f, 1}},
        {1, 2, 3, LevelWall{0, 0, 0.0f, 1}},
    };
    for (const auto& w : walls) {
        const LevelWall& got = level.tileAt(w.x, w.z).walls[w.side];
        EXPECT_EQ(got.active, w.wall.active) << w.x << "," << w.z << " side " << w.side;
        EXPECT_EQ(got.obstructs, w.wall.obstructs) << w.x << "," << w.z << " side " << w.side;
        EXPECT_EQ(got.texture, w.wall.texture) << w.x << "," << w.z << " side " << w.side;
        EXPECT_EQ(got.height, w.wall.height) << w.x << "," << w.z << " side " << w.side;
    }

    ASSERT_EQ(level.entities.size(), 2u);
    // "entity" gives id, script, x, y, z and heading; "waypoint" puts its order after the id, so 1
    // 2 wp.lua 3 0 4 0 is id 1, order 2 and z 4.
    EXPECT_EQ(level.entities[0].script, "farmer one.lua");
    EXPECT_EQ(level.entities[0].levelId, 1);
    EXPECT_EQ(level.entities[0].isWaypoint, 0);
    EXPECT_EQ(level.entities[0].x, 1.5f);
    EXPECT_EQ(level.entities[0].heading, 90.0f);
    EXPECT_EQ(level.entities[1].isWaypoint, 1);
    EXPECT_EQ(level.entities[1].levelId, 1);
    EXPECT_EQ(level.entities[1].waypointOrder, 2);
    EXPECT_EQ(level.entities[1].z, 4.0f);
}

TEST(LevelTextTest, NamesTheLineOfTheFirstMistake)
{
    // A null error marks the text that must compile. Lines count from 1, and a missing "end" is
    // reported on the last line. The order of the checks matters too: "wall 2 0 1 fence" is
    // refused for its x although no style fence exists, and a missing map is reported only when
    // nothing earlier is wrong.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"legend . floor 0\nmap\n", "line 2: the level's size must come first"},
        {"size 2 1\nlegend . floor 0\nmap\n...\nend\n", "line 4: a map row needs 2 characters"},
        {"size 2 1\nmap\n.x\nend\n", "line 3: the map character '.' has no legend"},
        {"size 2 2\nlegend . floor 0\nmap\n..\nend\n", "line 5: the map has 1 rows, not 2"},
        {"size 2 1\nlegend . floor 0\nmap\n..\n", "line 4: the map has no \"end\""},
        {"size 2 1\nwall 2 0 1 fence\n", "line 2: x 2 is outside the grid"},
        {"size 2 1\nstyle s 0 1 solid\nwall 0 0 4 s\n", "line 3: side 4 is not 0 to 3"},
        {"size 2 1\nwall 0 0 1 fence\n", "line 2: no style is called \"fence\""},
        {"size 2 1\nstyle s 0 1 glassy\n", "line 2: a wall is solid, drawn or blocking, not \"glassy\""},
        {"size 2 x\n", "line 1: height \"x\" is not a whole number"},
        {"size 0 1\n", "line 1: the size must be positive"},
        {"size 2 1\nentity 1 a.lua 0 0 zero 0\n", "line 2: z \"zero\" is not a number"},
        {"size 2 1\nlegend . floor 0\nmap\n..\nend\n", nullptr},
        {"size 2 1\nlegend . floor 0\n", "line 2: the level has no map"},
        {"size 3 3\nrun 0 0 1 1 0 s\n", "line 2: a run is one row or one column"},
        {"size 1 1\nteleport 0 0\n", "line 2: unknown statement \"teleport\""},
    };
    for (const auto& c : cases) {
        Level level;
        std::string error;
        const bool compiled = compileLevelText(c.text, level, error);
        // Handled first, since a string cannot be compared with a null pointer.
        if (!c.error) {
            EXPECT_TRUE(compiled) << error;
            continue;
        }
        EXPECT_FALSE(compiled) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(LevelTextTest, RefusesScriptNamesTheRecordCannotHold)
{
    // The record's 128 bytes include the closing zero, which leaves 127 for the name.
    const std::string longest(127, 'a');
    const std::string tooLong(128, 'a');
    const std::string base = "size 1 1\nlegend . floor 0\nmap\n.\nend\nentity 1 ";
    Level level;
    std::string error;
    EXPECT_TRUE(compileLevelText(base + longest + " 0 0 0 0\n", level, error)) << error;
    EXPECT_FALSE(compileLevelText(base + tooLong + " 0 0 0 0\n", level, error));
    EXPECT_EQ(error, "line 6: an init script name needs 1 to 127 bytes");
}

}  // namespace

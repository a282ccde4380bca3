// The world's questions about its grid: tiles by world and grid position,
// amplification, lines of sight across walls and the shadow map.
#include "WorldFixture.h"

#include "game/GlobalState.h"
#include "world/Tile.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every ordered comparison with NaN is false, so a range check written as "reject if below or
// above" would let it through.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

struct GridPosition {
    int x, y;
};

using WorldQueryTest = WorldTest;

TEST_F(WorldQueryTest, FindsTilesByWorldPositionOnlyInsideTheGrid)
{
    // Three by two tiles of size 2 cover x from 0 up to but not including 6, and z up to 4. So 3.9
    // / 2 = 1.95 falls in column 1, while 6.0 is already outside.
    world->create(3, 2, 2.0f);
    // The point at -0.1 is the delicate one: cutting -0.05 toward zero gives column 0, so the sign
    // has to be checked before the cut.
    const struct {
        float x, z;
        bool found;
        GridPosition tile;
    } cases[] = {
        {3.9f, 0.0f, true, {1, 0}},  {0.0f, 0.0f, true, {0, 0}},   {5.99f, 3.99f, true, {2, 1}},
        {-0.1f, 0.0f, false, {}},    {0.0f, -0.1f, false, {}},     {6.0f, 0.0f, false, {}},
        {0.0f, 4.0f, false, {}},     {NaN, 1.0f, false, {}},       {1.0f, NaN, false, {}},
        {INF, 1.0f, false, {}},      {1.0f, -INF, false, {}},      {1e30f, 1e30f, false, {}},
    };
    for (const auto& c : cases) {
        const Tile* expected = c.found ? world->getTile(c.tile.x, c.tile.y) : nullptr;
        // Makes sure the expected tile itself exists; otherwise two null pointers would compare
        // equal and the case would prove nothing.
        ASSERT_EQ(expected != nullptr, c.found);
        EXPECT_EQ(world->getTileAt(c.x, c.z), expected) << c.x << ", " << c.z;
    }

    const struct {
        int x, y;
        bool found;
    } grid[] = {{2, 1, true}, {0, 0, true}, {3, 0, false}, {0, 2, false}, {-1, 0, false}, {0, -1, false}};
    for (const auto& g : grid)
        EXPECT_EQ(world->getTile(g.x, g.y) != nullptr, g.found) << g.x << ", " << g.y;
}

TEST_F(WorldQueryTest, AnUnloadedWorldHasNoTiles)
{
    world->create(2, 2, 1.0f);
    world->unload();
    EXPECT_EQ(world->getWidth(), 0);
    EXPECT_EQ(world->getHeight(), 0);
    EXPECT_EQ(world->getTileSize(), 0.0f);
    EXPECT_EQ(world->getTile(0, 0), nullptr);
    EXPECT_EQ(world->getTileAt(0.5f, 0.5f), nullptr);
    // The origin is a separate case because the tile size is now 0: 0.5 / 0 would give infinity,
    // but 0 / 0 gives NaN.
    EXPECT_EQ(world->getTileAt(0.0f, 0.0f), nullptr);
}

TEST_F(WorldQueryTest, GridCoordinatesCutTowardZeroAndRefuseNonFiniteValues)
{
    world->create(4, 4, 2.0f);
    // A result is not proof of being on the grid: -0.5 / 2 cuts to cell 0, and -1 stands both for
    // -2.5 / 2 = -1.25 and for values that are not finite or too large for an int.
    const struct {
        float v;
        int cell;
    } cases[] = {{3.9f, 1}, {0.0f, 0}, {-0.5f, 0}, {-2.5f, -1}, {7.99f, 3}, {NaN, -1}, {INF, -1}, {-INF, -1},
                 {1e30f, -1}, {-1e30f, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(world->toGridCoordinate(c.v), c.cell) << c.v;
}

TEST_F(WorldQueryTest, AmplificationTableHoldsTypesZeroToNine)
{
    for (int type = 0; type < 10; ++type)
        EXPECT_EQ(world->getAmplification(type), -1.0f) << type;
    world->setAmplification(5, 0.25f);
    // Writes outside 0 to 9 are dropped and reads there give 0, which differs from the -1 of an
    // unset type.
    world->setAmplification(10, 2.0f);
    world->setAmplification(-1, 2.0f);
    EXPECT_EQ(world->getAmplification(5), 0.25f);
    EXPECT_EQ(world->getAmplification(10), 0.0f);
    EXPECT_EQ(world->getAmplification(-1), 0.0f);
    // Types 4 and 6 beside the changed entry and 0 and 9 at the ends would reveal a write that was
    // shifted or clamped into range.
    for (int type : {0, 1, 4, 6, 9})
        EXPECT_EQ(world->getAmplification(type), -1.0f) << type;
    world->unload();
    EXPECT_EQ(world->getAmplification(5), 0.25f) << "the table outlives the level";
}

TEST_F(WorldQueryTest, CreatingALevelRunsTheAmplificationScriptFromTheScriptsFolder)
{
    writeScript("TileTypeAmp.lua", "ampRuns = (ampRuns or 0) + 1");
    // Clears the counter so that the script's "or 0" starts it from nothing; two calls of create
    // must then give 2.
    lua_pushnil(luaState);
    lua_setglobal(luaState, "ampRuns");
    world->create(1, 1, 1.0f);
    world->create(2, 1, 1.0f);
    EXPECT_EQ(luaGlobal("ampRuns"), "2");
}

// Sets the obstructs flag (and the active flag) of one side of a tile.
void putWall(World& world, int x, int y, int side, bool obstructs, bool active = true)
{
    Tile* tile = world.getTile(x, y);
    // A fatal assertion leaves only this function, which must return void for it; the calling test
    // carries on.
    ASSERT_NE(tile, nullptr);
    tile->walls[side].active = active;
    tile->walls[side].obstructs = obstructs;
}

TEST_F(WorldQueryTest, ALineWalksTheTilesOfItsIntegerLine)
{
    // A tile closed on all four sides stops every line that enters or leaves
    // it, and no other line: so it shows whether the walk visits it.
    const std::vector<std::pair<int, int>> visited = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}};
    for (int x = 0; x < 5; ++x) {
        for (int y = 0; y < 3; ++y) {
            world->create(5, 3, 1.0f);
            for (int side = 0; side < 4; ++side)
                putWall(*world, x, y, side, true);
            const bool onLine = std::find(visited.begin(), visited.end(), std::make_pair(x, y)) != visited.end();
            EXPECT_EQ(world->isLineObstructed(0, 0, 4, 2), onLine) << x << ", " << y;
        }
    }
}

TEST_F(WorldQueryTest, ObstructingWallsOnEitherTileOfABoundaryCloseTheLine)
{
    // Sides count 0 for lower z, 1 for upper x, 2 for upper z and 3 for lower x. The first two
    // cases close the same boundary, between columns 1 and 2, from either tile. Only the obstructs
    // flag decides, and a line with an end off the grid is reported open.
    const struct {
        const char* name;
        int tileX, tileY, side;
        bool obstructs, active;
        int x0, y0, x1, y1;
        bool closed;
    } cases[] = {
        {"upper x of the left tile", 1, 0, 1, true, true, 0, 0, 3, 0, true},
        {"lower x of the right tile", 2, 0, 3, true, true, 0, 0, 3, 0, true},
        {"walked the other way", 1, 0, 1, true, true, 3, 0, 0, 0, true},
        {"obstructing but not drawn", 1, 0, 1, true, false, 0, 0, 3, 0, true},
        {"drawn but not obstructing", 1, 0, 1, false, true, 0, 0, 3, 0, false},
        {"a side the line does not cross", 1, 0, 0, true, true, 0, 0, 3, 0, false},
        {"beyond the line's end", 2, 0, 1, true, true, 0, 0, 2, 0, false},
        {"upper z of the lower tile", 0, 1, 2, true, true, 0, 0, 0, 3, true},
        {"lower z of the upper tile", 0, 2, 0, true, true, 0, 3, 0, 0, true},
        {"a line from a tile to itself", 0, 0, 1, true, true, 0, 0, 0, 0, false},
        {"an end off the grid", 1, 0, 1, true, true, 0, 0, 4, 0, false},
        {"a start off the grid", 1, 0, 1, true, true, -1, 0, 3, 0, false},
        {"an end below the grid", 0, 1, 2, true, true, 0, 0, 0, 4, false},
    };
    for (const auto& c : cases) {
        world->create(4, 4, 1.0f);
        putWall(*world, c.tileX, c.tileY, c.side, c.obstructs, c.active);
        EXPECT_EQ(world->isLineObstructed(c.x0, c.y0, c.x1, c.y1), c.closed) << c.name;
    }
}

// A map of size x size bits with the given bits set; every other bit is
// written as 0 so that the whole map counts.
BitArray makeMap(int size, const std::vector<int>& setBits)
{
    BitArray map;
    // The division rounds down, so the added one covers a remainder: 16 bits ask for 3 and 360000
    // for 45001.
    bitArrayInit(map, std::uint32_t(size * size / 8 + 1));
    // This has to come before the loop: a caller may list the last bit, as {0, 15} does for size
    // 4, and clearing it afterwards would lose it.
    bitArraySet(map, size * size - 1, false);
    for (int bit : setBits)
        bitArraySet(map, bit, true);
    return map;
}

// Returns the log text and hands the answer back through shadowed, so that a test can check both
// from one query.
std::string capturedQuery(World& world, float x, float z, bool& shadowed)
{
    testing::internal::CaptureStdout();
    shadowed = world.isShadowed(x, z);
    return testing::internal::GetCapturedStdout();
}

TEST_F(WorldQueryTest, ShadowQueriesWarnUntilAMapIsSet)
{
    world->create(2, 2, 1.0f);
    // Gives the tile a roof first, to show that without a map even a roofed tile answers false.
    world->getTile(0, 0)->roofHeight = 3;
    bool shadowed = true;
    const std::string out = capturedQuery(*world, 0.5f, 0.5f, shadowed);
    EXPECT_FALSE(shadowed);
    EXPECT_EQ(out.rfind("<WARNING> [World.cpp:", 0), 0u) << out;
    EXPECT_NE(out.find("]\tworld shadow map has not been computed!\n"), std::string::npos) << out;

    world->setShadowMap(makeMap(4, {}), 2.0f, 2.0f);
    EXPECT_EQ(capturedQuery(*world, 0.5f, 0.5f, shadowed), "");
    EXPECT_TRUE(shadowed) << "a roofed tile is in shadow whatever its bit holds";

    world->unload();
    world->create(2, 2, 1.0f);
    EXPECT_NE(capturedQuery(*world, 0.5f, 0.5f, shadowed).find("has not been computed"), std::string::npos)
        << "a new level starts without a map";
}

TEST_F(WorldQueryTest, ShadowMapBitsAreFoundByRowAndColumn)
{
    // Nine tiles captured at 600 pixels: 600 bits to a row.
    world->create(9, 9, 1.0f);
    // About 66.67 bits per world unit, not a whole number: cut to 66, it would give rows of 594
    // bits instead of 600 and find the wrong bit.
    const float scale = 600.0f / 9.0f;
    // A bit's index is row * 600 + column, with z choosing the row: 600 is row 1, column 0, and
    // 1205 is row 2, column 5.
    world->setShadowMap(makeMap(600, {600, 2 * 600 + 5}), scale, scale);
    const struct {
        float x, z;
        bool shadowed;
    } cases[] = {
        {0.1f / scale, 1.5f / scale, true},
        {1.5f / scale, 1.5f / scale, false},
        {0.1f / scale, 0.5f / scale, false},
        {5.5f / scale, 2.5f / scale, true},
        {8.99f, 8.99f, false},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a stale value cannot pass.
        bool shadowed = !c.shadowed;
        EXPECT_EQ(capturedQuery(*world, c.x, c.z, shadowed), "") << c.x << ", " << c.z;
        EXPECT_EQ(shadowed, c.shadowed) << c.x << ", " << c.z;
    }
}

TEST_F(WorldQueryTest, ShadowQueriesOffTheGridOrOffTheMapWarnAndAnswerFalse)
{
    // With tile size 2 the map of width x height world units covers only a
    // quarter of the level: points beyond it are off the map.
    world->create(2, 2, 2.0f);
    // Two tiles at 2 bits give rows of 4 bits, which reach just 2 world units. The point (3.5,
    // 3.5) lies on tile (1, 1) but maps to column 7, row 7. Bit 15 is set so that clamping to the
    // last bit would wrongly answer true.
    world->setShadowMap(makeMap(4, {0, 15}), 2.0f, 2.0f);
    const struct {
        float x, z;
    } cases[] = {{-0.5f, 0.5f}, {4.5f, 0.5f}, {NaN, 0.5f}, {0.5f, INF}, {3.5f, 3.5f}};
    for (const auto& c : cases) {
        bool shadowed = true;
        const std::string out = capturedQuery(*world, c.x, c.z, shadowed);
        EXPECT_FALSE(shadowed) << c.x << ", " << c.z;
        EXPECT_NE(out.find("]\tOFF WORLD!\n"), std::string::npos) << c.x << ", " << c.z << ": " << out;
    }
    bool shadowed = false;
    EXPECT_EQ(capturedQuery(*world, 0.1f, 0.1f, shadowed), "");
    EXPECT_TRUE(shadowed);
}

TEST_F(WorldQueryTest, NewLevelsReleaseWhatTheLevelBeforeHeld)
{
    // The second create comes without an unload, so it must itself release the first grid and map.
    auto cycle = [this] {
        world->create(16, 16, 1.0f);
        world->setShadowMap(makeMap(64, {3}), 4.0f, 4.0f);
        world->create(16, 16, 1.0f);
        world->setShadowMap(makeMap(64, {5}), 4.0f, 4.0f);
    };
    // Without the Lua state, whose own heap grows and shrinks as it likes,
    // the heap holds only what the levels hold.
    lua_State* const lua = luaState;
    luaState = nullptr;
    // One cycle runs before the first measurement, so that memory allocated once and kept is
    // already counted in it.
    cycle();
    world->unload();
    const std::size_t before = heapInUse();
    // Repeating makes a loss add up: anything a cycle fails to release is counted five times in
    // the second measurement.
    for (int i = 0; i < 5; ++i)
        cycle();
    world->unload();
    const std::size_t after = heapInUse();
    // The pointer goes back before the check, so the fixture has its Lua state again whatever the
    // result.
    luaState = lua;
    EXPECT_EQ(after, before);
}

}  // namespace

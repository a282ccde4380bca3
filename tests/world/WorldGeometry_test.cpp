// The static geometry that World::construct builds for the renderer: the
// floor and wall strips, the roof strip and the three texture atlases, all
// checked against values worked out by hand for small levels.
#include "WorldDisplayFixture.h"

#include "game/LoadScreen.h"
#include "graphics/DisplayTest.h"
#include "world/Tile.h"

#include <GL/gl.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// Found by argument-dependent lookup from the comparisons of pixel lists,
// so they live in the namespace of Rgba.
static bool operator==(const Rgba& a, const Rgba& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// GoogleTest calls this when a comparison of Rgba values fails. The int casts print 200 as a
// number; a channel of character type would otherwise go to the stream as a character.
static void PrintTo(const Rgba& c, std::ostream* out)
{
    *out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}

namespace {

struct Vec3 {
    float x, y, z;
};
std::ostream& operator<<(std::ostream& out, const Vec3& v)
{
    return out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}

struct Vec2 {
    float u, v;
};
std::ostream& operator<<(std::ostream& out, const Vec2& t)
{
    return out << "(" << t.u << ", " << t.v << ")";
}

// An absolute tolerance: about eight float steps near 1, but far less than one step for large
// values. At 268435456, a texture coordinate checked below, neighbouring floats are 32 apart, so
// there the comparison demands equality.
constexpr float TOLERANCE = 1e-6f;

// False when either value is NaN, so a NaN in a built array fails the check instead of slipping
// through.
bool near(float a, float b)
{
    return std::fabs(a - b) <= TOLERANCE;
}

// The index counts vertices, not floats: index 5 reads floats 15 to 17. Nothing here knows the
// array's length, so callers assert the vertex count first.
testing::AssertionResult sameVec3(const float* array, int index, const Vec3& expected)
{
    const float* p = array + 3 * index;
    if (near(p[0], expected.x) && near(p[1], expected.y) && near(p[2], expected.z))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "element " << index << " is " << Vec3{p[0], p[1], p[2]} << ", not "
                                       << expected;
}

// Same scheme as sameVec3 with two floats per vertex: index 5 reads floats 10 and 11.
testing::AssertionResult sameVec2(const float* array, int index, const Vec2& expected)
{
    const float* p = array + 2 * index;
    if (near(p[0], expected.u) && near(p[1], expected.v))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "element " << index << " is " << Vec2{p[0], p[1]} << ", not "
                                       << expected;
}

// The vector must not be zero: its length is the divisor, and the resulting NaNs would match
// nothing in sameVec3.
Vec3 normalized(Vec3 v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

// NO_TEX stands for vertices that only join pieces of a strip. It equals the real coordinate (0,
// 0) of column 0, so a match alone does not tell the two apart.
const Vec2 NO_TEX = {0.0f, 0.0f};
const Vec3 NO_NORMAL = {0.0f, 0.0f, 0.0f};
const Vec3 UP = {0.0f, 1.0f, 0.0f};
// The cosine of 45 degrees, about 0.7071. The slope normals expected below are built from it
// directly and not worked out from the positions.
const float K = std::sqrt(2.0f) / 2.0f;

struct StripVertex {
    Vec3 position;
    Vec2 tex;
    Vec3 normal;
};

// Compares a run of the one strip that all roofs share, beginning at vertex first. The count check
// is a lower bound that keeps the reads inside the arrays, so tests check the exact total
// themselves. When it fails, it ends this helper but not the calling test.
void expectRoofStrip(const World& world, int first, const std::vector<StripVertex>& expected)
{
    ASSERT_GE(world.getNumRoofVertices(), first + int(expected.size()));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const int v = first + int(i);
        EXPECT_TRUE(sameVec3(world.getRoofVertexArray(), v, expected[i].position));
        EXPECT_TRUE(sameVec2(world.getRoofTexCoordArray(), v, expected[i].tex));
        EXPECT_TRUE(sameVec3(world.getRoofNormalArray(), v, expected[i].normal));
    }
}

class WorldGeometryTest : public WorldDisplayTest {
protected:
    // The images of every atlas of a loaded level, so that only the geometry
    // is under test.
    void writeLevelAtlases() const
    {
        // These counts are the divisors of the u coordinates expected after a level load: floor
        // columns are 1/8 wide, wall columns 1/11 and roof columns 1/2.
        writeAtlasImages("floor", 8, 4, 4);
        writeAtlasImages("wall", 11, 4, 4);
        writeAtlasImages("roof", 2, 4, 4);
    }

    // A world made with create, one atlas image of each kind, one column
    // each, so that roof shapes are built without a level file.
    void createWithOneColumnEach(int width, int height, float tileSize)
    {
        world->create(width, height, tileSize);
        world->setNumFloorTextures(1);
        world->setNumWallTextures(1);
        // The roof gets two columns, unlike the floor and walls. Column 0 therefore spans u = 0 to
        // 0.5, and a roof's far edge at 0.5 shows that the column count was divided in.
        world->setNumRoofTextures(2);
        writeAtlasImages("floor", 1, 4, 4);
        writeAtlasImages("wall", 1, 4, 4);
        writeAtlasImages("roof", 2, 4, 4);
    }
};

// Floor columns 3, 7 / 0, 5, a wall on side 1 of tile (1, 1) and a flat
// roof over tile (0, 1), with tile size 2.
TEST_F(WorldGeometryTest, BuildsTheStripsOfATwoByTwoLevelVertexForVertex)
{
    writeLevelAtlases();
    Level level = makeLevel(2, 2, 2.0f);
    level.tileAt(0, 0).floorTexture = 3;
    level.tileAt(1, 0).floorTexture = 7;
    level.tileAt(0, 1).floorTexture = 0;
    level.tileAt(0, 1).roofHeight = 1;
    level.tileAt(1, 1).floorTexture = 5;
    level.tileAt(1, 1).walls[1] = LevelWall{1, 10, 2.5f, 1};
    // The atlas images and the level file must be on disk before this point, and construct has to
    // follow the load because it builds from the tiles the load fills in.
    world->loadLevel(writeLevel("small.lvl", level));
    world->construct();

    // A grid line appears twice, once as the right edge of the tile before it and once as the left
    // edge of the tile after it, because the two need different u values. At x = 2 in row 0,
    // column 3 ends at 4/8 and column 7 begins at 7/8. The repeated positions add only triangles
    // of zero area.
    const struct {
        Vec3 position;
        Vec2 tex;
    } floor[] = {
        // Row 0: grid lines x = 0, 1, 2, then the closing vertex.
        {{0, 0, 0}, NO_TEX}, {{0, 0, 2}, NO_TEX}, {{0, 0, 0}, {3 / 8.0f, 1}}, {{0, 0, 2}, {3 / 8.0f, 0}},
        {{2, 0, 0}, {4 / 8.0f, 1}}, {{2, 0, 2}, {4 / 8.0f, 0}}, {{2, 0, 0}, {7 / 8.0f, 1}}, {{2, 0, 2}, {7 / 8.0f, 0}},
        {{4, 0, 0}, {1, 1}}, {{4, 0, 2}, {1, 0}}, {{4, 0, 0}, NO_TEX}, {{4, 0, 2}, NO_TEX},
        {{4, 0, 2}, NO_TEX},
        // Row 1: the lead-in vertex, the grid lines and the closing vertex.
        {{0, 0, 2}, NO_TEX},
        {{0, 0, 2}, NO_TEX}, {{0, 0, 4}, NO_TEX}, {{0, 0, 2}, {0, 1}}, {{0, 0, 4}, {0, 0}},
        {{2, 0, 2}, {1 / 8.0f, 1}}, {{2, 0, 4}, {1 / 8.0f, 0}}, {{2, 0, 2}, {5 / 8.0f, 1}}, {{2, 0, 4}, {5 / 8.0f, 0}},
        {{4, 0, 2}, {6 / 8.0f, 1}}, {{4, 0, 4}, {6 / 8.0f, 0}}, {{4, 0, 2}, NO_TEX}, {{4, 0, 4}, NO_TEX},
        {{4, 0, 4}, NO_TEX},
    };
    // Three grid lines of four vertices plus a closing vertex make 13 for row 0, and the lead-in
    // vertex makes 14 for row 1. That vertex puts row 1's first pair at index 14, even like row
    // 0's index 0, so the triangles of both rows wind the same way.
    ASSERT_EQ(world->getNumFloorVertices(), 27);
    for (int i = 0; i < 27; ++i) {
        EXPECT_TRUE(sameVec3(world->getVertexArray(), i, floor[i].position));
        EXPECT_TRUE(sameVec2(world->getFloorTexCoordArray(), i, floor[i].tex));
        // Floor vertices that only join rows carry the upward normal too, unlike the closing
        // vertices of walls and roofs, whose normals are zero.
        EXPECT_TRUE(sameVec3(world->getFloorNormalArray(), i, UP));
    }

    // The wall from (4, 2) to (4, 4), column 10 of 11, 2.5 high.
    ASSERT_EQ(world->getFirstWallVertex(), 27);
    ASSERT_EQ(world->getNumWallVertices(), 6);
    // Walls lie in the same position array as the floor, directly after it: 27 floor vertices of
    // three floats put the first wall at float 81.
    EXPECT_EQ(world->getWallVertexArray(), world->getVertexArray() + 3 * 27);
    const float left = 10 / 11.0f;
    // The first position is repeated to lead into the wall and the last to close it, so
    // consecutive walls can share one strip. The closing vertex has neither a texture coordinate
    // nor a normal, which is what lit = false selects below.
    const struct {
        Vec3 position;
        Vec2 tex;
        bool lit;
    } wall[] = {
        {{4, 0, 2}, NO_TEX, true},     {{4, 0, 2}, {left, 0}, true},  {{4, 0, 4}, {1, 0}, true},
        {{4, 2.5f, 2}, {left, 1}, true}, {{4, 2.5f, 4}, {1, 1}, true}, {{4, 2.5f, 4}, NO_TEX, false},
    };
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(sameVec3(world->getWallVertexArray(), i, wall[i].position));
        EXPECT_TRUE(sameVec2(world->getWallTexCoordArray(), i, wall[i].tex));
        EXPECT_TRUE(sameVec3(world->getWallNormalArray(), i, wall[i].lit ? Vec3{1, 0, 0} : NO_NORMAL));
        EXPECT_TRUE(sameVec3(world->getWallBackNormalArray(), i, wall[i].lit ? Vec3{-1, 0, 0} : NO_NORMAL));
    }

    // The flat roof at 1 + 0.7, roof column 0 of 2 laid on from above.
    expectRoofStrip(*world, 0,
                    {{{0, 1.7f, 2}, {0, 1}, UP},
                     {{0, 1.7f, 2}, {0, 1}, UP},
                     {{0, 1.7f, 4}, {0, 0}, UP},
                     {{2, 1.7f, 2}, {0.5f, 1}, UP},
                     {{2, 1.7f, 4}, {0.5f, 0}, UP},
                     {{2, 1.7f, 4}, {0.5f, 0}, NO_NORMAL}});
    // The exact total has to be checked here, since expectRoofStrip would accept further vertices
    // after its six.
    EXPECT_EQ(world->getNumRoofVertices(), 6);
    EXPECT_NE(world->getFloorTexture(), 0u);
    EXPECT_NE(world->getWallTexture(), 0u);
    EXPECT_NE(world->getRoofTexture(), 0u);
}

// A level file may give a tile any int as its floor column, the largest
// too, whose right edge lies one column further.
TEST_F(WorldGeometryTest, TheLargestFloorColumnHasItsRightEdgeToo)
{
    writeLevelAtlases();
    Level level = makeLevel(2, 1, 1.0f);
    // The right edge is column + 1, which does not fit in an int here, so the sum has to be formed
    // in a wider type or in floating point.
    level.tileAt(0, 0).floorTexture = 0x7fffffff;
    world->loadLevel(writeLevel("far.lvl", level));
    world->construct();
    ASSERT_EQ(world->getNumFloorVertices(), 13);
    // As a float, 2147483647 rounds up to 2147483648, so both edges of this tile land on the same
    // u, 268435456. Vertex 2 is its left edge and vertex 4 its right.
    const float u = 2147483648.0f / 8.0f;
    EXPECT_TRUE(sameVec2(world->getFloorTexCoordArray(), 2, {u, 1}));
    EXPECT_TRUE(sameVec2(world->getFloorTexCoordArray(), 4, {u, 1}));
    EXPECT_TRUE(sameVec2(world->getFloorTexCoordArray(), 6, {0, 1})) << "the next tile keeps its own column";
}

TEST_F(WorldGeometryTest, WallsRunFromTheLowerToTheHigherCornerOfTheirSide)
{
    createWithOneColumnEach(3, 3, 1.0f);
    // A different height for each side, 1 to 4, makes a wall built in the wrong order or from the
    // wrong side show up in the positions.
    for (int side = 0; side < 4; ++side)
        world->getTile(1, 2)->setWall(side, true, 0, 1.0f + float(side));
    world->construct();

    // The normals follow the axis a wall runs along, not the side of the tile it stands on: sides
    // 0 and 2 both face -z in front, sides 1 and 3 both face +x.
    const struct {
        Vec3 a, b, front, back;
    } sides[] = {
        {{1, 0, 2}, {2, 0, 2}, {0, 0, -1}, {0, 0, 1}},
        {{2, 0, 2}, {2, 0, 3}, {1, 0, 0}, {-1, 0, 0}},
        {{1, 0, 3}, {2, 0, 3}, {0, 0, -1}, {0, 0, 1}},
        {{1, 0, 2}, {1, 0, 3}, {1, 0, 0}, {-1, 0, 0}},
    };
    ASSERT_EQ(world->getNumWallVertices(), 24);
    const float* wall = world->getWallVertexArray();
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        const float h = 1.0f + float(side);
        const Vec3 a = sides[side].a;
        const Vec3 b = sides[side].b;
        const Vec3 positions[6] = {a, a, b, {a.x, h, a.z}, {b.x, h, b.z}, {b.x, h, b.z}};
        for (int i = 0; i < 6; ++i) {
            // Walls come out in side order with six vertices each, so vertex 3 of side 2 is vertex
            // 15 of the wall strip.
            const int v = 6 * side + i;
            EXPECT_TRUE(sameVec3(wall, v, positions[i]));
            EXPECT_TRUE(sameVec3(world->getWallNormalArray(), v, i < 5 ? sides[side].front : NO_NORMAL));
            EXPECT_TRUE(sameVec3(world->getWallBackNormalArray(), v, i < 5 ? sides[side].back : NO_NORMAL));
        }
    }
}

TEST_F(WorldGeometryTest, ASlopeRisesFromItsWallAndAHipFromItsCorner)
{
    createWithOneColumnEach(2, 1, 1.0f);
    Tile* slope = world->getTile(0, 0);
    slope->roofHeight = 2;
    slope->setWallActive(1, true);
    Tile* hip = world->getTile(1, 0);
    hip->roofHeight = 1;
    hip->setWallActive(0, true);
    hip->setWallActive(1, true);
    world->construct();
    // The slope takes 8 vertices and the hip 11, lead-in and closing vertices included, so the hip
    // starts at vertex 8.
    ASSERT_EQ(world->getNumRoofVertices(), 8 + 11);

    // Eaves at 2 on the wall's edge x = 1, ridge and flat part at 2.7.
    const Vec3 s1 = {K, K, 0};
    // The ridge normal is the plain average of the slope's normal and UP. It is not scaled back to
    // unit length: its length is about 0.92.
    const Vec3 h1 = {K / 2, (K + 1) / 2, 0};
    expectRoofStrip(*world, 0,
                    {{{1, 2, 0}, {0.5f, 1}, s1},
                     {{1, 2, 0}, {0.5f, 1}, s1},
                     {{1, 2, 1}, {0.5f, 0}, s1},
                     {{0.5f, 2.7f, 0}, {0.25f, 1}, h1},
                     {{0.5f, 2.7f, 1}, {0.25f, 0}, h1},
                     {{0, 2.7f, 0}, {0, 1}, UP},
                     {{0, 2.7f, 1}, {0, 0}, UP},
                     {{0, 2.7f, 1}, {0, 0}, NO_NORMAL}});

    // Walls on sides 0 and 1 of tile (1, 0) meet at its corner (2, 0).
    const Vec3 s0 = {0, K, -K};
    const Vec3 h0 = {0, (K + 1) / 2, -K / 2};
    // The corner normal points outward along +x and -z by half a tile and upward by the 0.7 rise.
    // Unlike the ridge normals, this one and p, the blend of c with UP, are brought to unit
    // length.
    const Vec3 c = normalized({0.5f, 1.7f - 1.0f, -0.5f});
    const Vec3 p = normalized({c.x, c.y + 1, c.z});
    // The inner corner (1.5, 1.7, 0.5) occurs twice: first where the two slopes meet, then again
    // as the strip turns back to cover the flat part behind them.
    expectRoofStrip(*world, 8,
                    {{{1, 1, 0}, {0, 1}, s0},
                     {{1, 1, 0}, {0, 1}, s0},
                     {{1, 1.7f, 0.5f}, {0, 0.5f}, h0},
                     {{2, 1, 0}, {0.5f, 1}, c},
                     {{1.5f, 1.7f, 0.5f}, {0.25f, 0.5f}, p},
                     {{2, 1, 1}, {0.5f, 0}, s1},
                     {{1.5f, 1.7f, 1}, {0.25f, 0}, h1},
                     {{1, 1.7f, 1}, {0, 0}, UP},
                     {{1.5f, 1.7f, 0.5f}, {0.25f, 0.5f}, p},
                     {{1, 1.7f, 0.5f}, {0, 0.5f}, h0},
                     {{1, 1.7f, 0.5f}, {0, 0.5f}, NO_NORMAL}});
}

// Flat, opposite walls, flat, three walls: the opposite walls reserve 11
// vertices that stay 0 at the end of the strip, three walls reserve none.
TEST_F(WorldGeometryTest, RoofsJoinByZeroAreaTrianglesAndShapelessRoofsLeaveZeros)
{
    createWithOneColumnEach(4, 1, 1.0f);
    for (int x = 0; x < 4; ++x)
        world->getTile(x, 0)->roofHeight = 1;
    // Sides 0 and 2 face each other across the tile, so neither the slope nor the hip shape fits.
    world->getTile(1, 0)->setWallActive(0, true);
    world->getTile(1, 0)->setWallActive(2, true);
    for (int side = 0; side < 3; ++side)
        world->getTile(3, 0)->setWallActive(side, true);
    world->construct();

    // Six for tile 0, eleven reserved by tile 1, six for tile 2 and none for tile 3.
    ASSERT_EQ(world->getNumRoofVertices(), 6 + 11 + 6);
    const float* roof = world->getRoofVertexArray();
    const float* tex = world->getRoofTexCoordArray();
    const Vec3 lastOfFirst = {1, 1.7f, 1};
    // Tile 2's roof begins at x = 2 and follows tile 0's at once: the vertices reserved by tile 1
    // leave no gap between them. Closing vertex 5 and lead-in vertex 6 make the connecting
    // triangles collapse to zero area.
    const Vec3 firstOfSecond = {2, 1.7f, 0};
    EXPECT_TRUE(sameVec3(roof, 4, lastOfFirst));
    EXPECT_TRUE(sameVec3(roof, 5, lastOfFirst));
    EXPECT_TRUE(sameVec2(tex, 5, {0.5f, 0}));
    EXPECT_TRUE(sameVec3(roof, 6, firstOfSecond));
    EXPECT_TRUE(sameVec3(roof, 7, firstOfSecond));
    EXPECT_TRUE(sameVec3(world->getRoofNormalArray(), 6, UP));
    EXPECT_TRUE(sameVec3(roof, 11, {3, 1.7f, 1}));
    // The two flat roofs fill vertices 0 to 11, so the eleven reserved ones are 12 to 22.
    for (int v = 12; v < 23; ++v) {
        EXPECT_TRUE(sameVec3(roof, v, {0, 0, 0}));
        EXPECT_TRUE(sameVec2(tex, v, NO_TEX));
        EXPECT_TRUE(sameVec3(world->getRoofNormalArray(), v, NO_NORMAL));
    }
    // Two walls on tile 1 and three on tile 3. Walls are built even where the roof above them gets
    // no shape.
    EXPECT_EQ(world->getNumWallVertices(), 6 * 5);
}

TEST_F(WorldGeometryTest, BuildingAgainReplacesTheStripsAndTheLoadBarEndsFull)
{
    createWithOneColumnEach(3, 1, 1.0f);
    world->getTile(2, 0)->setWallActive(3, true);
    // A leftover value from earlier loading, so that ending at exactly 100 cannot come from merely
    // adding to the bar.
    LoadScreen::getInstance()->progress = 37.0f;
    world->construct();
    EXPECT_EQ(LoadScreen::getInstance()->progress, 100.0f);

    // The second level drops its wall and gains a roof, so a strip or count kept from the first
    // construct would show in either total.
    world->getTile(2, 0)->setWallActive(3, false);
    world->getTile(0, 0)->roofHeight = 3;
    world->construct();
    // The general floor count: a row has four vertices per grid line, one more line than tiles,
    // plus a lead-in and a closing vertex, and the first row lacks the lead-in. For 3 x 1 that is
    // 18 - 1 = 17.
    EXPECT_EQ(world->getNumFloorVertices(), (4 * 3 + 6) * 1 - 1);
    EXPECT_EQ(world->getNumWallVertices(), 0);
    EXPECT_EQ(world->getNumRoofVertices(), 6);
    EXPECT_TRUE(sameVec3(world->getRoofVertexArray(), 0, {0, 3.7f, 0}));
}

TEST_F(WorldGeometryTest, AWorldWithoutTilesBuildsNothing)
{
    // One size has no tiles in either direction and the others are empty in just one, so a check
    // of width alone or height alone would not pass.
    const struct {
        int width, height;
    } sizes[] = {{0, 0}, {3, 0}, {0, 3}};
    const float light[3] = {50.0f, 100.0f, 75.0f};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        world->create(size.width, size.height, 1.0f);
        LoadScreen::getInstance()->progress = 42.0f;
        const std::string log = withLinesMasked(logOf([&] {
            world->construct();
            world->constructShadowWorld(light);
        }));
        EXPECT_EQ(log,
                  "<WARNING> [WorldGeometry.cpp:#]\tno level is loaded: the world builds no geometry\n"
                  "<WARNING> [WorldGeometry.cpp:#]\tno level is loaded: the world builds no shadow world\n");
        // The early return leaves the load bar where it stood instead of filling it.
        EXPECT_EQ(LoadScreen::getInstance()->progress, 42.0f);
        EXPECT_EQ(world->getNumFloorVertices(), 0);
        EXPECT_EQ(world->getNumWallVertices(), 0);
        EXPECT_EQ(world->getNumRoofVertices(), 0);
        EXPECT_EQ(world->getVertexArray(), nullptr);
        EXPECT_EQ(world->getWallVertexArray(), nullptr);
        EXPECT_EQ(world->getRoofVertexArray(), nullptr);
        EXPECT_EQ(world->getFloorTexture(), 0u);
        EXPECT_EQ(world->getShadowDisplayList(), 0u);
        EXPECT_EQ(world->getShadowQuads(), nullptr);
        EXPECT_EQ(world->getNumShadowQuads(), 0);
        EXPECT_FALSE(world->isShadowed(0.5f, 0.5f));
    }
}

// The RGBA texels of a texture's top level, row 0 (v = 0) first.
std::vector<Rgba> textureTexels(GLuint texture, int width, int height)
{
    // The size passed in must be that of the texture's top level, because glGetTexImage writes the
    // whole level whatever the buffer holds. Four bytes per texel keep rows aligned to GL's
    // default packing, so there is no padding to skip.
    std::vector<GLubyte> bytes(std::size_t(width) * std::size_t(height) * 4);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    std::vector<Rgba> texels;
    for (std::size_t i = 0; i < bytes.size(); i += 4)
        texels.push_back(Rgba{bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return texels;
}

GLint textureWidth(GLuint texture)
{
    // Stays 0 if the query fails, which then fails the caller's width check before any texels are
    // read.
    GLint width = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    return width;
}

// A 2 x 2 picture whose top row is `top` and whose bottom row is `bottom`.
Image twoRows(Rgba top, Rgba bottom)
{
    Image picture(2, 2);
    picture.fillRect(0, 0, 2, 1, top);
    picture.fillRect(0, 1, 2, 1, bottom);
    return picture;
}

const Rgba RED = {200, 0, 0, 255};
// The low alphas of GREEN and WHITE matter: pasting with blending would change their colours or
// alphas, while a plain copy keeps all four channels.
const Rgba GREEN = {0, 200, 0, 100};
const Rgba BLUE = {0, 0, 200, 255};
const Rgba WHITE = {250, 250, 250, 30};
const Rgba GREY = {128, 128, 128, 255};

TEST_F(WorldGeometryTest, AtlasesPasteTheirImagesSideBySideAndTurnRoofsOver)
{
    world->create(1, 1, 1.0f);
    world->setNumFloorTextures(2);
    world->setNumWallTextures(2);
    world->setNumRoofTextures(2);
    for (const char* kind : {"floor", "wall", "roof"}) {
        // All three kinds get the same two pictures, so any difference between the atlases comes
        // from how construct lays them out.
        writeAtlasImage(kind, 0, twoRows(RED, GREEN));
        writeAtlasImage(kind, 1, twoRows(BLUE, WHITE));
    }
    world->construct();

    // Row 0 of an atlas is v = 0: the picture's bottom row for floors and
    // walls, which the texture manager keeps bottom row first, and its top
    // row for roofs. Alphas are copied, not blended.
    const std::vector<Rgba> bottomFirst = {GREEN, GREEN, WHITE, WHITE, RED, RED, BLUE, BLUE};
    // Each atlas is 4 x 2 texels, image 0 in the left two columns and image 1 in the right two. A
    // row of the list therefore holds two texels from each picture.
    const std::vector<Rgba> topFirst = {RED, RED, BLUE, BLUE, GREEN, GREEN, WHITE, WHITE};
    EXPECT_EQ(textureTexels(world->getFloorTexture(), 4, 2), bottomFirst);
    EXPECT_EQ(textureTexels(world->getWallTexture(), 4, 2), bottomFirst);
    EXPECT_EQ(textureTexels(world->getRoofTexture(), 4, 2), topFirst);
    // Zero is not a valid filter, so a query that writes nothing cannot pass the check.
    GLint minFilter = 0;
    glBindTexture(GL_TEXTURE_2D, world->getWallTexture());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR);
}

TEST_F(WorldGeometryTest, MissingAtlasImagesLeaveGreyColumnsOrNoAtlas)
{
    world->create(1, 1, 1.0f);
    world->getTile(0, 0)->roofHeight = 1;
    world->getTile(0, 0)->setFloorTexture(1);
    world->setNumFloorTextures(2);
    world->setNumWallTextures(2);
    // No roof columns at all, which is a different case from the floor's, where columns are
    // declared but no image exists to give the atlas a size.
    world->setNumRoofTextures(0);
    // floor0 and floor1 are missing; wall0 is missing, wall1 sizes the atlas.
    writeAtlasImage("wall", 1, twoRows(BLUE, WHITE));
    const std::string log = withLinesMasked(logOf([&] { world->construct(); }));

    EXPECT_NE(log.find("<WARNING> [WorldGeometry.cpp:#]\tno floor atlas image could be loaded: floors are drawn "
                       "untextured\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<WARNING> [WorldGeometry.cpp:#]\tatlas image [assets\\World Textures\\wall0.png] is "
                       "missing: its column stays plain grey\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("<WARNING> [WorldGeometry.cpp:#]\tthe roof atlas has no columns: roofs are drawn "
                       "untextured\n"),
              std::string::npos)
        << log;

    EXPECT_EQ(world->getFloorTexture(), 0u);
    EXPECT_EQ(world->getRoofTexture(), 0u);
    ASSERT_NE(world->getWallTexture(), 0u);
    // Two columns as wide as wall1, the one image present. This is an assertion because the texel
    // read below sizes its buffer for a width of 4.
    ASSERT_EQ(textureWidth(world->getWallTexture()), 4);
    EXPECT_EQ(textureTexels(world->getWallTexture(), 4, 2),
              (std::vector<Rgba>{GREY, GREY, WHITE, WHITE, GREY, GREY, BLUE, BLUE}));

    // The strips are built all the same: floor column 1 of 2, and a roof
    // without columns has no column to address (u = 0).
    ASSERT_EQ(world->getNumFloorVertices(), 9);
    EXPECT_TRUE(sameVec2(world->getFloorTexCoordArray(), 2, {0.5f, 1}));
    ASSERT_EQ(world->getNumRoofVertices(), 6);
    // With zero columns there is nothing to divide by, and comparing with 0 also rules out a NaN
    // or infinity from such a division.
    for (int v = 0; v < 6; ++v)
        EXPECT_EQ(world->getRoofTexCoordArray()[2 * v], 0.0f) << v;
    EXPECT_TRUE(sameVec3(world->getRoofVertexArray(), 3, {1, 1.7f, 0}));
}

}  // namespace

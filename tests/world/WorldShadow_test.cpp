// The shadow world: the closed meshes of walls and roofs, the silhouette
// quads extruded from them away from the light, and the display list that
// draws the quads.
#include "WorldDisplayFixture.h"

#include "game/LoadScreen.h"
#include "graphics/DisplayTest.h"
#include "world/ShadowMesh.h"
#include "world/Tile.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};
constexpr float LENGTH = 20.0f;

// Every edge of the mesh runs one way in as many triangles as it runs back
// in the others, so that each edge the extrusion lists finds its second
// triangle; no triangle repeats a vertex and every index is a vertex.
testing::AssertionResult isClosed(const ShadowMesh& mesh)
{
    if (mesh.indexCount <= 0 || mesh.indexCount % 3 != 0)
        return testing::AssertionFailure() << "index count " << mesh.indexCount;
    std::map<std::pair<int, int>, int> runs;
    for (int t = 0; t < mesh.indexCount / 3; ++t) {
        const int* tri = mesh.indices + 3 * t;
        for (int e = 0; e < 3; ++e) {
            const int from = tri[e];
            const int to = tri[(e + 1) % 3];
            if (from < 0 || from >= mesh.vertexCount || from == to)
                return testing::AssertionFailure() << "triangle " << t << " has the side " << from << "-" << to;
            ++runs[{from, to}];
        }
    }
    for (const auto& [edge, count] : runs) {
        const auto back = runs.find({edge.second, edge.first});
        if (back == runs.end() || back->second != count)
            return testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " runs " << count
                                               << " times one way and "
                                               << (back == runs.end() ? 0 : back->second) << " back";
    }
    return testing::AssertionSuccess();
}

struct Point {
    float x, y, z;
};

Point vertexOf(const ShadowMesh& mesh, int i)
{
    return {mesh.vertices[3 * i], mesh.vertices[3 * i + 1], mesh.vertices[3 * i + 2]};
}

bool samePoint(const float* p, Point q, float tolerance = 1e-5f)
{
    return std::fabs(p[0] - q.x) <= tolerance && std::fabs(p[1] - q.y) <= tolerance &&
           std::fabs(p[2] - q.z) <= tolerance;
}

bool isVertexOf(const ShadowMesh& mesh, const float* p)
{
    for (int i = 0; i < mesh.vertexCount; ++i) {
        if (samePoint(p, vertexOf(mesh, i)))
            return true;
    }
    return false;
}

Point centroidOf(const ShadowMesh& mesh)
{
    Point c = {0, 0, 0};
    for (int i = 0; i < mesh.vertexCount; ++i) {
        c.x += mesh.vertices[3 * i] / float(mesh.vertexCount);
        c.y += mesh.vertices[3 * i + 1] / float(mesh.vertexCount);
        c.z += mesh.vertices[3 * i + 2] / float(mesh.vertexCount);
    }
    return c;
}

// p pushed LENGTH units straight away from the light, worked out apart from
// the world's own code.
Point awayFromLight(const float* p)
{
    const double dx = p[0] - LIGHT[0];
    const double dy = p[1] - LIGHT[1];
    const double dz = p[2] - LIGHT[2];
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    return {float(p[0] + LENGTH * dx / d), float(p[1] + LENGTH * dy / d), float(p[2] + LENGTH * dz / d)};
}

// Checks every quad cast by the one mesh: its first two corners are an edge
// of the mesh, its last two are those ends pushed away from the light in
// the order that closes the quad, and its front (counter-clockwise) face
// looks out of the shadow volume, away from the mesh.
void expectSilhouetteQuads(const ShadowMesh& mesh, const std::vector<ShadowQuad>& quads)
{
    const Point c = centroidOf(mesh);
    std::set<std::vector<float>> nearEdges;
    for (std::size_t q = 0; q < quads.size(); ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        const auto& k = quads[q].corners;
        EXPECT_TRUE(isVertexOf(mesh, k[0]));
        EXPECT_TRUE(isVertexOf(mesh, k[1]));
        EXPECT_TRUE(samePoint(k[2], awayFromLight(k[1]), 1e-4f));
        EXPECT_TRUE(samePoint(k[3], awayFromLight(k[0]), 1e-4f));
        const float a[3] = {k[1][0] - k[0][0], k[1][1] - k[0][1], k[1][2] - k[0][2]};
        const float b[3] = {k[2][0] - k[0][0], k[2][1] - k[0][1], k[2][2] - k[0][2]};
        const float n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const float out = n[0] * (k[0][0] - c.x) + n[1] * (k[0][1] - c.y) + n[2] * (k[0][2] - c.z);
        EXPECT_GT(out, 0.0f) << "the quad faces into the volume";
        std::vector<float> edge = {k[0][0], k[0][1], k[0][2], k[1][0], k[1][1], k[1][2]};
        if (edge[0] > edge[3] || (edge[0] == edge[3] && (edge[1] > edge[4] || (edge[1] == edge[4] && edge[2] > edge[5]))))
            edge = {edge[3], edge[4], edge[5], edge[0], edge[1], edge[2]};
        EXPECT_TRUE(nearEdges.insert(edge).second) << "two quads on one edge";
    }
}

using WorldShadowTest = WorldDisplayTest;

TEST_F(WorldShadowTest, WallMeshesStandOnTheirSideAndAreClosed)
{
    world->create(3, 3, 2.0f);
    Tile* tile = world->getTile(1, 2);
    for (int side = 0; side < 4; ++side)
        tile->setWall(side, true, 0, 1.0f + float(side));
    world->buildTileMeshes(*tile, 1, 2);

    // Corners A and B of each side in world x and z (tile (1, 2), size 2).
    const struct {
        float ax, az, bx, bz;
    } corners[] = {{2, 4, 4, 4}, {4, 4, 4, 6}, {4, 6, 2, 6}, {2, 4, 2, 6}};
    ASSERT_EQ(tile->wallMeshes.size(), 4u);
    EXPECT_TRUE(tile->roofMeshes.empty());
    for (int side = 0; side < 4; ++side) {
        SCOPED_TRACE("side " + std::to_string(side));
        const ShadowMesh& mesh = *tile->wallMeshes[std::size_t(side)];
        ASSERT_EQ(mesh.vertexCount, 4);
        ASSERT_EQ(mesh.indexCount, 12);
        EXPECT_TRUE(isClosed(mesh));
        const float h = 1.0f + float(side);
        const auto& c = corners[side];
        EXPECT_TRUE(samePoint(mesh.vertices + 0, {c.ax, h, c.az}));
        EXPECT_TRUE(samePoint(mesh.vertices + 3, {c.ax, 0, c.az}));
        EXPECT_TRUE(samePoint(mesh.vertices + 6, {c.bx, h, c.bz}));
        EXPECT_TRUE(samePoint(mesh.vertices + 9, {c.bx, 0, c.bz}));
    }
}

TEST_F(WorldShadowTest, RoofMeshesFollowTheirWallsAndAreClosed)
{
    const struct {
        int mask, vertices, indices;
    } shapes[] = {{0, 4, 12}, {1, 6, 24}, {2, 6, 24}, {4, 6, 24}, {8, 6, 24},
                  {3, 9, 48}, {6, 9, 48}, {9, 9, 48}, {12, 9, 48}};
    world->create(1, 1, 1.0f);
    for (const auto& shape : shapes) {
        SCOPED_TRACE("walls " + std::to_string(shape.mask));
        Tile tile;
        tile.roofHeight = 2;
        for (int side = 0; side < 4; ++side)
            tile.setWall(side, (shape.mask >> side) & 1, 0, 2.0f);
        world->buildRoofShadowMesh(tile, 0, 0, 2.0f + 0.7f);
        ASSERT_EQ(tile.roofMeshes.size(), 1u);
        const ShadowMesh& mesh = *tile.roofMeshes[0];
        EXPECT_EQ(mesh.vertexCount, shape.vertices);
        EXPECT_EQ(mesh.indexCount, shape.indices);
        EXPECT_TRUE(isClosed(mesh));
        // Every vertex lies on the tile, at the eave or the ridge height, and
        // the eaves stand only on the walls' edges.
        for (int i = 0; i < mesh.vertexCount; ++i) {
            const Point p = vertexOf(mesh, i);
            EXPECT_TRUE(p.x >= 0 && p.x <= 1 && p.z >= 0 && p.z <= 1) << i;
            const bool eave = p.y == 2.0f;
            EXPECT_TRUE(eave || p.y == 2.7f) << i << " at " << p.y;
            if (eave) {
                const bool onWall = ((shape.mask & 1) && p.z == 0) || ((shape.mask & 2) && p.x == 1) ||
                                    ((shape.mask & 4) && p.z == 1) || ((shape.mask & 8) && p.x == 0);
                EXPECT_TRUE(onWall) << "eave vertex " << i << " off the walls";
            }
        }
    }
}

TEST_F(WorldShadowTest, ARoofOnThreeWallsOrBetweenTwoOppositeOnesHasNoMesh)
{
    world->create(2, 1, 1.0f);
    Tile* three = world->getTile(0, 0);
    three->roofHeight = 1;
    for (int side = 0; side < 3; ++side)
        three->setWall(side, true, 0, 1.0f);
    EXPECT_EQ(withLinesMasked(logOf([&] { world->buildTileMeshes(*three, 0, 0); })),
              "<ERROR> [WorldShadow.cpp:#]\tERROR IN LEVEL FILE: A tile can have at most 2 active walls!\n");
    EXPECT_EQ(three->wallMeshes.size(), 3u);
    EXPECT_TRUE(three->roofMeshes.empty());

    Tile* opposite = world->getTile(1, 0);
    opposite->roofHeight = 1;
    opposite->setWall(1, true, 0, 1.0f);
    opposite->setWall(3, true, 0, 1.0f);
    EXPECT_EQ(logOf([&] { world->buildTileMeshes(*opposite, 1, 0); }), "");
    EXPECT_EQ(opposite->wallMeshes.size(), 2u);
    EXPECT_TRUE(opposite->roofMeshes.empty());
}

TEST_F(WorldShadowTest, SilhouettesAreTheOutlinesPushedAwayFromTheLight)
{
    world->create(1, 1, 1.0f);
    const struct {
        const char* what;
        int wallSide;  // -1: none
        int roofHeight;
        std::size_t quads;  // 0: not worked out by hand
    } cases[] = {{"wall of height 2 on side 0", 0, 0, 4}, {"flat roof", -1, 1, 4}, {"slope on side 2", 2, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Tile tile;
        tile.roofHeight = c.roofHeight;
        if (c.wallSide >= 0)
            tile.setWall(c.wallSide, true, 0, 2.0f);
        world->buildTileMeshes(tile, 0, 0);
        const std::vector<ShadowMesh*>& meshes = c.roofHeight != 0 ? tile.roofMeshes : tile.wallMeshes;
        ASSERT_EQ(meshes.size(), 1u);
        std::vector<ShadowQuad> quads;
        EXPECT_EQ(logOf([&] { World::extrudeShadowVolume(meshes, quads, LIGHT, LENGTH); }), "");
        if (c.quads != 0) {
            EXPECT_EQ(quads.size(), c.quads);
        }
        EXPECT_FALSE(quads.empty());
        expectSilhouetteQuads(*meshes[0], quads);
    }
}

TEST_F(WorldShadowTest, AnOpenEdgeIsReportedAndCastsNothing)
{
    float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    int indices[3] = {0, 1, 2};
    ShadowMesh triangle = {vertices, 3, 3, indices};
    std::vector<ShadowQuad> quads;
    const std::string log =
        withLinesMasked(logOf([&] { World::extrudeShadowVolume({&triangle}, quads, LIGHT, LENGTH); }));
    // The sides 0-1 and 1-2 are listed, each without a second triangle.
    EXPECT_EQ(log, "<ERROR> [WorldShadow.cpp:#]\tWorld is not closed.\n"
                   "<ERROR> [WorldShadow.cpp:#]\tWorld is not closed.\n");
    EXPECT_TRUE(quads.empty());
}

// The number of polygons the display list draws, counted in feedback mode
// under a view that takes in everything the level can cast.
int polygonsDrawn(GLuint list)
{
    std::vector<GLfloat> buffer(1 << 16);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-100, 100, -100, 100, -100, 100);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_CULL_FACE);
    glFeedbackBuffer(GLsizei(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    glCallList(list);
    const GLint used = glRenderMode(GL_RENDER);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    int polygons = 0;
    for (GLint i = 0; i < used;) {
        const GLint token = GLint(buffer[std::size_t(i)]);
        if (token != GL_POLYGON_TOKEN)
            return -1;
        const GLint corners = GLint(buffer[std::size_t(i) + 1]);
        ++polygons;
        i += 2 + 3 * corners;
    }
    return polygons;
}

// A wall on side 0 of tile (0, 0) and a flat roof over tile (1, 0).
TEST_F(WorldShadowTest, TheShadowWorldCompilesEveryTilesQuadsIntoOneList)
{
    Level level = makeLevel(2, 1, 1.0f);
    level.tileAt(0, 0).walls[0] = LevelWall{1, 0, 2.0f, 1};
    level.tileAt(1, 0).roofHeight = 1;
    world->loadLevel(writeLevel("shadow.lvl", level));
    LoadScreen::getInstance()->progress = 60.0f;
    world->constructShadowWorld(LIGHT);
    EXPECT_EQ(LoadScreen::getInstance()->progress, 100.0f);
    // Built once more, as a new level cycle would: nothing is doubled.
    world->constructShadowWorld(LIGHT);

    const Tile* walled = world->getTile(0, 0);
    const Tile* roofed = world->getTile(1, 0);
    ASSERT_EQ(walled->wallMeshes.size(), 1u);
    ASSERT_EQ(roofed->roofMeshes.size(), 1u);
    EXPECT_TRUE(walled->roofMeshes.empty());
    EXPECT_TRUE(roofed->wallMeshes.empty());
    ASSERT_EQ(world->getNumShadowQuads(), 8);

    // The wall's quads come first (column x = 0), then the roof's.
    const float* quads = world->getShadowQuads();
    for (int q = 0; q < 8; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        for (int corner = 0; corner < 2; ++corner) {
            const float* p = quads + 12 * q + 3 * corner;
            if (q < 4)
                EXPECT_TRUE(p[2] == 0.0f && p[0] >= 0.0f && p[0] <= 1.0f) << p[0] << ", " << p[2];
            else
                EXPECT_TRUE(samePoint(p, {p[0], 1.7f, p[2]}) && p[0] >= 1.0f && p[0] <= 2.0f) << p[1];
        }
    }

    ASSERT_NE(world->getShadowDisplayList(), 0u);
    const int polygons = polygonsDrawn(world->getShadowDisplayList());
    EXPECT_TRUE(polygons == 8 || polygons == 16) << polygons << " polygons for 8 quads";
}

// The quads of one wall 2 high: at full length their far corners lie 20
// units beyond the light's rays through the near ones; cut at the floor
// they lie on the same rays, at the floor's height.
TEST_F(WorldShadowTest, StaticQuadsEndJustBelowTheFloorOnTheirRays)
{
    Level level = makeLevel(1, 1, 1.0f);
    level.tileAt(0, 0).walls[0] = LevelWall{1, 0, 2.0f, 1};
    world->loadLevel(writeLevel("wall.lvl", level));
    world->constructShadowWorld(LIGHT);
    ASSERT_EQ(world->getNumShadowQuads(), 4);
    std::vector<ShadowQuad> cut(4);
    std::memcpy(cut.data(), world->getShadowQuads(), sizeof(ShadowQuad) * cut.size());

    world->buildShadowVolumes(LIGHT, -std::numeric_limits<float>::infinity());
    ASSERT_EQ(world->getNumShadowQuads(), 4);
    const float* full = world->getShadowQuads();
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("quad " + std::to_string(q));
        const auto& k = cut[std::size_t(q)].corners;
        for (int corner = 0; corner < 2; ++corner)
            EXPECT_TRUE(samePoint(full + 12 * q + 3 * corner, {k[corner][0], k[corner][1], k[corner][2]}));
        EXPECT_TRUE(samePoint(full + 12 * q + 6, awayFromLight(k[1]), 1e-4f));
        EXPECT_TRUE(samePoint(full + 12 * q + 9, awayFromLight(k[0]), 1e-4f));
        for (const auto& [near, far] : {std::make_pair(k[1], k[2]), std::make_pair(k[0], k[3])}) {
            EXPECT_NEAR(far[1], World::SHADOW_VOLUME_FLOOR, 1e-5f);
            // On the light's ray through the near corner: the same share of
            // the way down in x and z as in height.
            const float share = (near[1] - far[1]) / (LIGHT[1] - near[1]);
            EXPECT_NEAR(far[0], near[0] + share * (near[0] - LIGHT[0]), 1e-4f);
            EXPECT_NEAR(far[2], near[2] + share * (near[2] - LIGHT[2]), 1e-4f);
        }
    }
}

TEST_F(WorldShadowTest, ALevelWithoutWallsOrRoofsCastsNothing)
{
    world->loadLevel(writeLevel("open.lvl", makeLevel(3, 2, 1.0f)));
    world->constructShadowWorld(LIGHT);
    EXPECT_EQ(world->getNumShadowQuads(), 0);
    ASSERT_NE(world->getShadowDisplayList(), 0u);
    EXPECT_EQ(polygonsDrawn(world->getShadowDisplayList()), 0);
}

}  // namespace

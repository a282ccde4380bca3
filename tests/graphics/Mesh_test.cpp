/*
 * Builds small models by hand and checks the edges, face normals and shadow volume quads that Mesh
 * derives from them. oneNodeModel fills a mesh, computes its frame matrices and then builds the
 * edges and normals, which have to exist before a shadow volume is asked for. The shadow tests
 * pass such a model to show, call build, and read the result from the entity: corners from
 * shadowQuads, and a node's first quad and quad count from nodeQuadTable. Coordinates are chosen
 * to give exact floats, so whole vectors are compared with ==, except where a floor cuts the
 * quads.
 */
#include "graphics/Mesh.h"

#include "core/MemManager.h"
#include "core/VectorMath.h"
#include "entities/EntityManager.h"
#include "entities/RenderableEntity.h"
#include "graphics/DisplayTest.h"
#include "graphics/Model.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Floats = std::vector<float>;
using Indices = std::vector<std::uint32_t>;

const Floats IDENTITY = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// A quarter turn about z (x onto y) written exactly, then placed at t.
Floats quarterTurnAboutZ(float tx, float ty, float tz)
{
    // Column-major: the first four numbers are where x goes, the last four the translation. The
    // point (1, 0, 0) lands on (tx, ty + 1, tz). Sines and cosines would leave rounding errors
    // that the exact comparisons below could not take.
    return {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1};
}

Floats translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

// The cube from -1 to 1, its 12 triangles wound counter-clockwise seen from
// outside: back, front, top, bottom, right, left, two each.
const Floats CUBE_POSITIONS = {-1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1,
                               -1, -1, 1,  1, -1, 1,  1, 1, 1,  -1, 1, 1};
const Indices CUBE_TRIANGLES = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7, 3, 7, 6, 3, 6, 2,
                                0, 1, 5, 0, 5, 4, 1, 2, 6, 1, 6, 5, 0, 4, 7, 0, 7, 3};

template <typename T>
T* guardedCopy(const std::vector<T>& values)
{
    // The size is in bytes, so 24 floats ask for 96. Nothing here frees the copy; the mesh it is
    // stored in keeps it.
    T* copy = static_cast<T*>(memAlloc(static_cast<std::uint32_t>(values.size() * sizeof(T))));
    std::memcpy(copy, values.data(), values.size() * sizeof(T));
    return copy;
}

// A one-node model whose topology indices are the triangles' own, with
// `frames` frames that all place the node by frameMatrix. Edges and face
// normals are built; log receives their warnings.
std::unique_ptr<Model> oneNodeModel(const Floats& positions, const Indices& triangles, int frames,
                                    const Floats& frameMatrix, std::string* log = nullptr)
{
    std::unique_ptr<Model> model(new Model);
    // Both names appear in the expected warnings as "Model [shape.rtg], Mesh [body]", so they are
    // set before the edges are built.
    model->name = "shape.rtg";
    model->numFrames = frames;
    model->numMeshes = 1;
    Mesh* mesh = new Mesh;
    mesh->name = "body";
    mesh->model = model.get();
    model->root = mesh;
    mesh->numVertices = static_cast<std::uint32_t>(positions.size() / 3);
    mesh->numIndices = static_cast<std::uint32_t>(triangles.size());
    mesh->positions = guardedCopy(positions);
    mesh->indices = guardedCopy(triangles);
    mesh->topoIndices = guardedCopy(triangles);
    Floats local;
    for (int f = 0; f < frames; ++f)
        local.insert(local.end(), frameMatrix.begin(), frameMatrix.end());
    // With no frames local is empty; a single float stands in, so that the allocation is never for
    // zero bytes.
    mesh->localMatrices = guardedCopy(local.empty() ? Floats{0} : local);
    EXPECT_TRUE(model->computeFrameMatrices());
    // The warnings are captured even when the caller passes no log, which keeps the deliberately
    // open shapes from cluttering the test output.
    const std::string warnings = logOf([&] {
        EXPECT_TRUE(mesh->buildEdges());
        EXPECT_TRUE(mesh->computeFaceNormals());
    });
    if (log)
        *log = withLinesMasked(warnings);
    return model;
}

// An edge in the order buildEdges stores it. The ends a and b run from the lower index to the
// higher; first is the triangle that runs the side that way, second the one that runs it back, or
// NONE. In the closed cube, triangle 0 runs from 0 to 3 and triangle 11 from 3 to 0, which gives
// {0, 3, 0, 11}. A side that is only ever run downwards makes no edge, so the lone triangle 0, 1,
// 2 has two edges: its side from 2 back to 0 adds none.
struct ExpectedEdge {
    std::uint32_t a, b, first, second;
};

std::vector<ExpectedEdge> edgesOf(const Mesh& mesh)
{
    std::vector<ExpectedEdge> edges;
    for (std::uint32_t i = 0; i < mesh.numEdges; ++i) {
        const Edge& e = mesh.edges[i];
        edges.push_back({e.vertexIndex[0], e.vertexIndex[1], e.triangleIndex[0], e.triangleIndex[1]});
    }
    return edges;
}

// The comparison of vectors and gtest's printing find this operator and the next through the
// namespace of ExpectedEdge, so both must stay in the same namespace as the struct.
bool operator==(const ExpectedEdge& x, const ExpectedEdge& y)
{
    return x.a == y.a && x.b == y.b && x.first == y.first && x.second == y.second;
}

std::ostream& operator<<(std::ostream& out, const ExpectedEdge& e)
{
    return out << "(" << e.a << "," << e.b << " | " << static_cast<int>(e.first) << "," << static_cast<int>(e.second)
               << ")";
}

int countOf(const std::string& text, const std::string& part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

constexpr std::uint32_t NONE = EDGE_NONE;

TEST(MeshEdgesTest, EveryEdgeKnowsTheTrianglesOnEitherSide)
{
    struct Case {
        const char* name;
        Indices triangles;
        std::vector<ExpectedEdge> edges;
    };
    const Case cases[] = {
        {"closed cube",
         CUBE_TRIANGLES,
         {{0, 3, 0, 11}, {0, 2, 1, 0}, {4, 5, 2, 7},  {5, 6, 2, 9},  {4, 6, 3, 2},  {6, 7, 3, 4},
          {3, 7, 4, 11}, {3, 6, 5, 4}, {2, 3, 5, 0},  {0, 1, 6, 1},  {1, 5, 6, 9},  {0, 5, 7, 6},
          {1, 2, 8, 1},  {2, 6, 8, 5}, {1, 6, 9, 8},  {0, 4, 10, 7}, {4, 7, 10, 3}, {0, 7, 11, 10}}},
        {"closed tetrahedron",
         {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3},
         {{0, 2, 0, 2}, {0, 1, 1, 0}, {1, 3, 1, 3}, {0, 3, 2, 1}, {1, 2, 3, 0}, {2, 3, 3, 2}}},
        {"one triangle", {0, 1, 2}, {{0, 1, 0, NONE}, {1, 2, 0, NONE}}},
        {"two triangles sharing a side", {0, 1, 2, 0, 2, 3}, {{0, 1, 0, NONE}, {1, 2, 0, NONE}, {0, 2, 1, 0}, {2, 3, 1, NONE}}},
        {"a shared side run the same way is not paired",
         {0, 1, 2, 0, 1, 3},
         {{0, 1, 0, NONE}, {1, 2, 0, NONE}, {0, 1, 1, NONE}, {1, 3, 1, NONE}}},
        {"a side with both ends welded makes no edge", {0, 0, 1}, {{0, 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::string log;
        const std::unique_ptr<Model> model = oneNodeModel(CUBE_POSITIONS, c.triangles, 1, IDENTITY, &log);
        EXPECT_EQ(edgesOf(*model->root), c.edges) << c.name;
        int open = 0;
        for (const ExpectedEdge& e : c.edges)
            open += e.second == NONE ? 1 : 0;
        EXPECT_EQ(countOf(log, "].triangleIndex[1] invalid!\n"), open) << c.name;
        // An open edge logs three lines, one for the missing triangle and one for each end. The
        // two triangles sharing a side leave three edges open, hence nine warnings.
        EXPECT_EQ(countOf(log, "<WARNING>"), 3 * open) << c.name;
    }
}

TEST(MeshEdgesTest, AnOpenEdgeIsReportedWithItsEnds)
{
    std::string log;
    // The model is destroyed at the end of this statement; the log is all that is needed.
    oneNodeModel(CUBE_POSITIONS, {0, 1, 2}, 1, IDENTITY, &log);
    EXPECT_EQ(log,
              "<WARNING> [Mesh.cpp:#]\tModel [shape.rtg], Mesh [body] edges[0].triangleIndex[1] invalid!\n"
              "<WARNING> [Mesh.cpp:#]\t\tedges[0].vertexIndex[0]=0\n"
              "<WARNING> [Mesh.cpp:#]\t\tedges[0].vertexIndex[1]=1\n"
              "<WARNING> [Mesh.cpp:#]\tModel [shape.rtg], Mesh [body] edges[1].triangleIndex[1] invalid!\n"
              "<WARNING> [Mesh.cpp:#]\t\tedges[1].vertexIndex[0]=1\n"
              "<WARNING> [Mesh.cpp:#]\t\tedges[1].vertexIndex[1]=2\n");
}

TEST(MeshEdgesTest, FaceNormalsAreTheUnnormalisedCrossProducts)
{
    const std::unique_ptr<Model> model = oneNodeModel(CUBE_POSITIONS, CUBE_TRIANGLES, 1, IDENTITY);
    // Triangle 0 has corners 0, 3, 2, so its sides from corner 0 are (0, 2, 0) and (2, 2, 0), and
    // their cross product is (0, 0, -4): it points out of the back face, with twice the triangle's
    // area as its length.
    const Floats expected = {0, 0, -4, 0, 0, -4, 0, 0, 4,  0, 0, 4,  0, 4, 0,  0, 4, 0,
                             0, -4, 0, 0, -4, 0, 4, 0, 0,  4, 0, 0,  -4, 0, 0, -4, 0, 0};
    EXPECT_EQ(Floats(model->root->faceNormals, model->root->faceNormals + 36), expected);
    EXPECT_EQ(model->root->getTriangleCount(), 12u);
    EXPECT_EQ(model->root->getTriangle(2), model->root->topoIndices + 6);
}

// A renderable entity that shows the model, for the quads it receives.
class ShadowVolumeTest : public testing::Test {
protected:
    ~ShadowVolumeTest() override
    {
        // The entity and its model go while the entity manager still exists.
        hide();
        EntityManager::destroyInstance();
    }

    // A fresh entity that shows the model, which the test keeps until the
    // next show; returns the model.
    Model* show(std::unique_ptr<Model> model)
    {
        hide();
        shown = std::move(model);
        entity = new RenderableEntity(&Entity::Type::TEST);
        // The entity gets a bare pointer and shown keeps the ownership, so the model has to
        // outlive its use by the entity; hide sees to that order.
        entity->setModel(shown.get());
        // Marks every float of the buffer and the table, so that a slot the
        // builder must not touch can be told.
        for (auto& quad : entity->shadowQuads)
            for (auto& corner : quad)
                for (float& v : corner)
                    v = UNTOUCHED;
        // The table has two entries per node, starting at twice the node's index: its first quad
        // and its number of quads. No test expects -7 from the builder, so an entry it left alone
        // can be recognised.
        for (int i = 0; i < 2 * shown->numMeshes; ++i)
            entity->nodeQuadTable[i] = -7;
        return shown.get();
    }

    // Detaches the model, deletes the entity and frees the model last, so that the entity never
    // holds a dangling pointer. A second call finds entity null and does nothing.
    void hide()
    {
        if (entity)
            entity->setModel(nullptr);
        delete entity;
        entity = nullptr;
        shown.reset();
    }

    // Builds the volume and returns its log.
    std::string build(Mesh* mesh, int frame, const Floats& entityMatrix, const Floats& light, int firstQuad,
                      float floorHeight = NO_SHADOW_FLOOR)
    {
        return withLinesMasked(logOf([&] {
            mesh->buildShadowVolume(entity, frame, entityMatrix.data(), light.data(), firstQuad, 2.0f, floorHeight);
        }));
    }

    // Reads the four corners of three floats each as one run of 12.
    Floats quad(int q) const { return Floats(&entity->shadowQuads[q][0][0], &entity->shadowQuads[q][0][0] + 12); }

    std::vector<Floats> quads(int first, int count) const
    {
        std::vector<Floats> all;
        for (int q = first; q < first + count; ++q)
            all.push_back(quad(q));
        return all;
    }

    // No expected quad contains 7.5, so an unwritten slot cannot pass for a built one.
    static constexpr float UNTOUCHED = 7.5f;
    const Floats untouched = Floats(12, UNTOUCHED);
    std::unique_ptr<Model> shown;
    RenderableEntity* entity = nullptr;
};

// Light straight above the cube: the four edges round the top, each extruded
// by 2 x (0, 10, 0) downwards, wound so their fronts face out.
const std::vector<Floats> TOP_RIM = {
    {1, 1, 1, -1, 1, 1, -1, -19, 1, 1, -19, 1},
    {-1, 1, 1, -1, 1, -1, -1, -19, -1, -1, -19, 1},
    {-1, 1, -1, 1, 1, -1, 1, -19, -1, -1, -19, -1},
    {1, 1, -1, 1, 1, 1, 1, -19, 1, 1, -19, -1},
};
// Light on the cube's +x side at distance 10.
const std::vector<Floats> RIGHT_RIM = {
    {1, -1, 1, 1, 1, 1, -19, 1, 1, -19, -1, 1},
    {1, -1, -1, 1, -1, 1, -19, -1, 1, -19, -1, -1},
    {1, 1, -1, 1, -1, -1, -19, -1, -1, -19, 1, -1},
    {1, 1, 1, 1, 1, -1, -19, 1, -1, -19, 1, 1},
};

// A quad is expected for an edge with one triangle facing the light and one not; the cube's side
// faces are edge-on to a light above, and that counts as facing away. The far corners are the near
// ones minus twice the light's offset from the entity, the same offset for all corners. Edge (2,
// 3) has its first triangle lit and gives the near side 3 to 2, while edge (2, 6) has its second
// lit and gives 2 to 6, which keeps the fronts outwards.
TEST_F(ShadowVolumeTest, TheSilhouetteEdgesOfAClosedCubeBecomeExtrudedQuads)
{
    struct Case {
        const char* name;
        Floats frameMatrix;
        Floats entityMatrix;
        Floats light;
        const std::vector<Floats>& expected;
    };
    const Case cases[] = {
        {"light above", IDENTITY, IDENTITY, {0, 10, 0}, TOP_RIM},
        {"entity moved under the light", IDENTITY, translation(10, 0, 0), {10, 10, 0}, TOP_RIM},
        {"light at the side", IDENTITY, IDENTITY, {10, 0, 0}, RIGHT_RIM},
        {"node turned by its frame", quarterTurnAboutZ(0, 0, 3), IDENTITY, {0, 10, 0}, RIGHT_RIM},
        {"entity turned", IDENTITY, quarterTurnAboutZ(0, 0, 5), {0, 10, 5}, RIGHT_RIM},
    };
    // In the turned cases the light is brought back into the node's own axes. With the entity
    // turned and placed at (0, 0, 5), the light at (0, 10, 5) is (0, 10, 0) away, and undoing the
    // quarter turn makes that (10, 0, 0), the light at the side. The frame's own offset of 3 along
    // z changes nothing.
    for (const Case& c : cases) {
        const Model* model = show(oneNodeModel(CUBE_POSITIONS, CUBE_TRIANGLES, 1, c.frameMatrix));
        EXPECT_EQ(build(model->root, 0, c.entityMatrix, c.light, 5), "") << c.name;
        EXPECT_EQ(entity->nodeQuadTable[0], 5) << c.name;
        EXPECT_EQ(entity->nodeQuadTable[1], 4) << c.name;
        EXPECT_EQ(quads(5, 4), c.expected) << c.name;
        // The slots on either side of 5 to 8 must keep their marks.
        EXPECT_EQ(quad(4), untouched) << c.name;
        EXPECT_EQ(quad(9), untouched) << c.name;
    }
}

// The top rim's quads with their far corners at world height y, straight
// below their near ones (the light is straight above).
std::vector<Floats> topRimDownTo(float entityY, float y)
{
    std::vector<Floats> rim = TOP_RIM;
    for (Floats& quad : rim) {
        // Floats 7 and 10 are the heights of the two far corners. Quads are in the entity's
        // coordinates, so a floor at world height 0 under an entity raised by 3 becomes -3.
        quad[7] = y - entityY;
        quad[10] = y - entityY;
    }
    return rim;
}

// The floor shortens quads but never lengthens them: at -30 the rim still ends at -19. A rim
// already below the floor gets quads of no length, with far corners on the near ones at height 1.
// A light level with the entity gives an offset without height, so the floor has no effect.
TEST_F(ShadowVolumeTest, QuadsEndAtTheFloorWhereTheirFullLengthWouldPassIt)
{
    struct Case {
        const char* name;
        Floats entityMatrix;
        Floats light;
        float floorHeight;
        std::vector<Floats> expected;
    };
    // The full length takes the rim from height 1 down to -19 in the
    // cube's own coordinates.
    const Case cases[] = {
        {"cut at the floor", IDENTITY, {0, 10, 0}, -0.5f, topRimDownTo(0, -0.5f)},
        {"cut on a raised entity", translation(0, 3, 0), {0, 13, 0}, 0.0f, topRimDownTo(3, 0.0f)},
        {"floor below the full length", IDENTITY, {0, 10, 0}, -30.0f, TOP_RIM},
        {"rim below the floor", IDENTITY, {0, 10, 0}, 5.0f, topRimDownTo(0, 1.0f)},
        {"light level with the entity", IDENTITY, {10, 0, 0}, 0.0f, RIGHT_RIM},
    };
    for (const Case& c : cases) {
        const Model* model = show(oneNodeModel(CUBE_POSITIONS, CUBE_TRIANGLES, 1, IDENTITY));
        EXPECT_EQ(build(model->root, 0, c.entityMatrix, c.light, 0, c.floorHeight), "") << c.name;
        ASSERT_EQ(entity->nodeQuadTable[1], 4) << c.name;
        const std::vector<Floats> built = quads(0, 4);
        // Cutting at the floor scales the offset by a fraction, 1.5 / 20 for the floor at -0.5, so
        // the results are compared with a tolerance.
        for (std::size_t q = 0; q < 4; ++q)
            for (std::size_t k = 0; k < 12; ++k)
                EXPECT_NEAR(built[q][k], c.expected[q][k], 1e-5f) << c.name << ", quad " << q << ", float " << k;
    }
}

TEST_F(ShadowVolumeTest, QuadsStopAtTheBufferCapacityWithOneLine)
{
    const Model* model = show(oneNodeModel(CUBE_POSITIONS, CUBE_TRIANGLES, 1, IDENTITY));
    const std::string overflow = "<ERROR> [Mesh.cpp:#]\tModel [shape.rtg], Mesh [body] exceeded MAX_SHADOW_VOLUME_QUADS!\n";
    struct Case {
        int firstQuad;
        int stored;
        bool overflows;
    };
    const Case cases[] = {
        {MAX_SHADOW_VOLUME_QUADS - 4, 4, false},
        {MAX_SHADOW_VOLUME_QUADS - 2, 2, true},
        {MAX_SHADOW_VOLUME_QUADS - 1, 1, true},
        {MAX_SHADOW_VOLUME_QUADS, 0, true},
    };
    // The cases share one entity and write over each other's slots, so just the quads stored by
    // the current call are compared. From MAX_SHADOW_VOLUME_QUADS - 2, two of the four quads fit
    // and the two that do not still log a single line.
    for (const Case& c : cases) {
        EXPECT_EQ(build(model->root, 0, IDENTITY, {0, 10, 0}, c.firstQuad), c.overflows ? overflow : "")
            << c.firstQuad;
        EXPECT_EQ(entity->nodeQuadTable[0], c.firstQuad);
        EXPECT_EQ(entity->nodeQuadTable[1], c.stored);
        EXPECT_EQ(quads(c.firstQuad, c.stored), std::vector<Floats>(TOP_RIM.begin(), TOP_RIM.begin() + c.stored));
    }
    EXPECT_NE(entity->nodeQuadTable, nullptr) << "the table after the buffer is intact";
}

// The triangle lies in the plane z = 0 with its normal along +z. Lit from the front, its two
// stored edges lie between a lit and a missing side, so both become quads 20 long; lit from
// behind, both sides count as facing away and there is no silhouette.
TEST_F(ShadowVolumeTest, AnOpenEdgeCountsItsMissingSideAsFacingAway)
{
    const Floats triangle = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::string warnings;
    const Model* model = show(oneNodeModel(triangle, {0, 1, 2}, 1, IDENTITY, &warnings));
    struct Case {
        const char* name;
        Floats light;
        std::vector<Floats> expected;
    };
    const Case cases[] = {
        {"lit side", {0, 0, 10}, {{1, 0, 0, 0, 0, 0, 0, 0, -20, 1, 0, -20}, {0, 1, 0, 1, 0, 0, 1, 0, -20, 0, 1, -20}}},
        {"dark side", {0, 0, -10}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(build(model->root, 0, IDENTITY, c.light, 0), "") << c.name;
        EXPECT_EQ(entity->nodeQuadTable[1], static_cast<int>(c.expected.size())) << c.name;
        EXPECT_EQ(quads(0, static_cast<int>(c.expected.size())), c.expected) << c.name;
    }
}

TEST_F(ShadowVolumeTest, AFrameOutsideTheModelsFramesWritesNothing)
{
    struct Case {
        int frames;
        int frame;
        int stored;
    };
    // No frames at all, one past the last, negative and far past the end all store nothing, yet
    // the node's entry is still written with its first quad and a count of 0. The last case is the
    // highest valid frame.
    const Case cases[] = {{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {3, 7, 0}, {2, 1, 4}};
    for (const Case& c : cases) {
        const Model* model = show(oneNodeModel(CUBE_POSITIONS, CUBE_TRIANGLES, c.frames, IDENTITY));
        EXPECT_EQ(build(model->root, c.frame, IDENTITY, {0, 10, 0}, 3), "");
        EXPECT_EQ(entity->nodeQuadTable[0], 3) << c.frames << " frames, frame " << c.frame;
        EXPECT_EQ(entity->nodeQuadTable[1], c.stored) << c.frames << " frames, frame " << c.frame;
        EXPECT_EQ(quad(3), c.stored ? TOP_RIM[0] : untouched);
    }
}

TEST_F(ShadowVolumeTest, ANodeWithoutGeometryRecordsAnEmptyRange)
{
    std::unique_ptr<Model> empty(new Model);
    empty->numFrames = 1;
    empty->numMeshes = 2;
    empty->root = new Mesh;
    empty->root->model = empty.get();
    // Index 1 puts the node's range in entries 2 and 3, so entry 0 must keep its mark. numMeshes
    // is 2 to give the table room for them.
    empty->root->index = 1;
    const Model* model = show(std::move(empty));
    EXPECT_EQ(build(model->root, 0, IDENTITY, {0, 10, 0}, 12), "");
    EXPECT_EQ(entity->nodeQuadTable[2], 12);
    EXPECT_EQ(entity->nodeQuadTable[3], 0);
    EXPECT_EQ(entity->nodeQuadTable[0], -7);
}

}  // namespace

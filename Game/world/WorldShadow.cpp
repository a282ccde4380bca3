// World's shadow world: the closed meshes of the walls and roofs, their
// silhouettes extruded away from the light, and the display list that draws
// the quads.
#include "world/World.h"

#include "core/Log.h"
#include "core/MemManager.h"
#include "core/VectorMath.h"
#include "game/LoadScreen.h"
#include "world/ShadowMesh.h"
#include "world/Tile.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <string>

namespace {

const char* const SHADOW_MESSAGE = "Constructing Shadow World...";

// How far (world units) the silhouette edges of the static meshes are pushed
// away from the light.
constexpr float SHADOW_EXTRUSION_LENGTH = 20.0f;

constexpr std::uint64_t MAX_CHUNK_BYTES = 0xFFFFFFFFu;

// A wall's mesh: corner A at the top (0) and at the floor (1), corner B at
// the top (2) and at the floor (3), the face listed with both windings.
constexpr int WALL_MESH_VERTICES = 4;
constexpr int WALL_MESH_INDICES[12] = {2, 3, 0, 0, 3, 1, 0, 1, 2, 2, 1, 3};
// The corners A and B of each side's wall, in tile fractions (x, z).
const struct {
    float ax, az, bx, bz;
} WALL_MESH_CORNERS[4] = {{0.0f, 0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 1.0f},
                          {0.0f, 0.0f, 0.0f, 1.0f}};

constexpr int MAX_ROOF_WALLS = 2;

// A vertex of a roof mesh in tile fractions, at the eave or the ridge height.
struct RoofMeshPoint {
    float fx;
    bool atRidge;
    float fz;
};
constexpr bool EAVE = false;
constexpr bool RIDGE = true;

struct RoofMeshShape {
    int wallMask;
    int vertexCount;
    RoofMeshPoint points[9];
    int indexCount;
    int indices[48];
};

// Each follows the drawn roof of its wall mask; every surface is listed with
// both windings, so that every edge lies in as many triangles running one way
// as the other.
const RoofMeshShape ROOF_MESH_SHAPES[] = {
    {0, 4, {{0.0f, RIDGE, 0.0f}, {0.0f, RIDGE, 1.0f}, {1.0f, RIDGE, 0.0f}, {1.0f, RIDGE, 1.0f}},
     12, {0, 1, 2, 2, 1, 3, 0, 2, 1, 2, 3, 1}},
    {1, 6, {{0.0f, EAVE, 0.0f}, {0.0f, RIDGE, 0.5f}, {1.0f, EAVE, 0.0f}, {1.0f, RIDGE, 0.5f}, {0.0f, RIDGE, 1.0f},
            {1.0f, RIDGE, 1.0f}},
     24, {0, 1, 2, 2, 1, 3, 1, 4, 3, 3, 4, 5, 2, 3, 0, 0, 3, 1, 3, 5, 1, 1, 5, 4}},
    {2, 6, {{1.0f, EAVE, 0.0f}, {0.5f, RIDGE, 0.0f}, {1.0f, EAVE, 1.0f}, {0.5f, RIDGE, 1.0f}, {0.0f, RIDGE, 0.0f},
            {0.0f, RIDGE, 1.0f}},
     24, {0, 1, 2, 1, 3, 2, 1, 4, 3, 4, 5, 3, 0, 2, 1, 1, 2, 3, 3, 4, 1, 3, 5, 4}},
    {4, 6, {{1.0f, EAVE, 1.0f}, {1.0f, RIDGE, 0.5f}, {0.0f, EAVE, 1.0f}, {0.0f, RIDGE, 0.5f}, {1.0f, RIDGE, 0.0f},
            {0.0f, RIDGE, 0.0f}},
     24, {0, 1, 2, 2, 1, 3, 3, 1, 4, 3, 4, 5, 5, 4, 3, 4, 1, 3, 3, 1, 2, 2, 1, 0}},
    {8, 6, {{0.0f, EAVE, 1.0f}, {0.5f, RIDGE, 1.0f}, {0.0f, EAVE, 0.0f}, {0.5f, RIDGE, 0.0f}, {1.0f, RIDGE, 1.0f},
            {1.0f, RIDGE, 0.0f}},
     24, {0, 1, 2, 2, 1, 3, 3, 1, 4, 4, 5, 3, 0, 2, 1, 1, 2, 3, 3, 5, 4, 4, 1, 3}},
    {3, 9, {{0.0f, EAVE, 0.0f}, {0.0f, RIDGE, 0.5f}, {0.5f, EAVE, 0.0f}, {0.5f, RIDGE, 0.5f}, {1.0f, EAVE, 0.0f},
            {1.0f, EAVE, 0.5f}, {0.0f, RIDGE, 1.0f}, {0.5f, RIDGE, 1.0f}, {1.0f, EAVE, 1.0f}},
     48, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5, 1, 6, 3, 3, 6, 7, 5, 3, 7, 7, 8, 5,
          5, 8, 7, 7, 3, 5, 7, 6, 3, 3, 6, 1, 5, 3, 4, 4, 3, 2, 3, 1, 2, 2, 1, 0}},
    {6, 9, {{1.0f, EAVE, 0.0f}, {0.5f, RIDGE, 0.0f}, {1.0f, EAVE, 0.5f}, {0.5f, RIDGE, 0.5f}, {1.0f, EAVE, 1.0f},
            {0.5f, EAVE, 1.0f}, {0.0f, RIDGE, 0.0f}, {0.0f, RIDGE, 0.5f}, {0.0f, EAVE, 1.0f}},
     48, {0, 2, 1, 1, 2, 3, 3, 2, 4, 4, 5, 3, 1, 3, 6, 6, 3, 7, 7, 3, 5, 5, 8, 7,
          7, 8, 5, 5, 3, 7, 7, 3, 6, 6, 3, 1, 3, 5, 4, 4, 2, 3, 3, 2, 1, 1, 2, 0}},
    {9, 9, {{0.0f, EAVE, 1.0f}, {0.5f, RIDGE, 1.0f}, {0.0f, EAVE, 0.5f}, {0.5f, RIDGE, 0.5f}, {0.0f, EAVE, 0.0f},
            {0.5f, EAVE, 0.0f}, {1.0f, RIDGE, 1.0f}, {1.0f, RIDGE, 0.5f}, {1.0f, EAVE, 0.0f}},
     48, {0, 1, 2, 2, 1, 3, 3, 4, 2, 3, 5, 4, 3, 1, 6, 3, 6, 7, 3, 7, 5, 7, 8, 5,
          5, 8, 7, 5, 7, 3, 7, 6, 3, 6, 1, 3, 4, 5, 3, 2, 4, 3, 3, 1, 2, 2, 1, 0}},
    {12, 9, {{1.0f, EAVE, 1.0f}, {1.0f, RIDGE, 0.5f}, {0.5f, EAVE, 1.0f}, {0.5f, RIDGE, 0.5f}, {0.0f, EAVE, 1.0f},
             {0.0f, EAVE, 0.5f}, {1.0f, RIDGE, 0.0f}, {0.5f, RIDGE, 0.0f}, {0.0f, EAVE, 0.0f}},
     48, {0, 1, 2, 2, 1, 3, 4, 2, 3, 5, 4, 3, 6, 3, 1, 7, 3, 6, 7, 5, 3, 8, 5, 7,
          7, 5, 8, 3, 5, 7, 6, 3, 7, 1, 3, 6, 3, 4, 5, 3, 2, 4, 3, 1, 2, 2, 1, 0}},
};

const RoofMeshShape* findRoofMeshShape(int wallMask)
{
    for (const RoofMeshShape& shape : ROOF_MESH_SHAPES) {
        if (shape.wallMask == wallMask)
            return &shape;
    }
    return nullptr;
}

int countBits(int mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// A mesh record with room for its vertices and indices, all from the guarded
// allocator; null, with nothing kept, when the heap is exhausted.
ShadowMesh* allocateMesh(int vertexCount, int indexCount)
{
    ShadowMesh* mesh = static_cast<ShadowMesh*>(memAlloc(sizeof(ShadowMesh)));
    if (!mesh)
        return nullptr;
    mesh->vertexCount = vertexCount;
    mesh->indexCount = indexCount;
    mesh->vertices = static_cast<float*>(memAlloc(std::uint32_t(3 * sizeof(float) * std::size_t(vertexCount))));
    mesh->indices = static_cast<int*>(memAlloc(std::uint32_t(sizeof(int) * std::size_t(indexCount))));
    if (!mesh->vertices || !mesh->indices) {
        memFree(mesh->vertices);
        memFree(mesh->indices);
        memFree(mesh);
        return nullptr;
    }
    return mesh;
}

void putVertex(ShadowMesh& mesh, int index, float x, float y, float z)
{
    float* const p = mesh.vertices + 3 * index;
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

// An edge of a mesh, a < b: t0 is the triangle in which it runs from a to b,
// t1 the one in which it runs back (-1 while none is known).
struct MeshEdge {
    int a, b, t0, t1;
};

struct Vector3 {
    float v[3];
};

const float* meshVertex(const ShadowMesh& mesh, int index)
{
    return mesh.vertices + 3 * index;
}

// The edges of the mesh, each matched with the triangle that runs it back.
std::vector<MeshEdge> findEdges(const ShadowMesh& mesh, int triangles)
{
    std::vector<MeshEdge> edges;
    edges.reserve(3 * std::size_t(triangles));
    for (int t = 0; t < triangles; ++t) {
        const int* const tri = mesh.indices + 3 * t;
        for (int e = 0; e < 3; ++e) {
            const int first = tri[e];
            const int second = tri[(e + 1) % 3];
            if (unsigned(first) < unsigned(second))
                edges.push_back({first, second, t, -1});
        }
    }
    for (int t = 0; t < triangles; ++t) {
        const int* const tri = mesh.indices + 3 * t;
        for (int e = 0; e < 3; ++e) {
            const int first = tri[e];
            const int second = tri[(e + 1) % 3];
            if (unsigned(first) <= unsigned(second))
                continue;
            for (MeshEdge& edge : edges) {
                if (edge.a == second && edge.b == first && edge.t1 == -1) {
                    edge.t1 = t;
                    break;
                }
            }
        }
    }
    return edges;
}

// p pushed length units away from the light.
void extrudePoint(float out[3], const float p[3], const float light[3], float length)
{
    float away[3];
    vecSubtract(away, p, light);
    const float distance = std::sqrt(vecLengthSquared(away));
    for (int i = 0; i < 3; ++i)
        out[i] = p[i] + length * away[i] / distance;
}

void copyPoint(float out[3], const float p[3])
{
    std::memcpy(out, p, 3 * sizeof(float));
}

void extrudeMesh(const ShadowMesh& mesh, std::vector<ShadowQuad>& quads, const float light[3], float length)
{
    const int triangles = mesh.indexCount / 3;
    const std::vector<MeshEdge> edges = findEdges(mesh, triangles);

    std::map<int, Vector3> normals;
    for (const MeshEdge& edge : edges) {
        for (const int t : {edge.t0, edge.t1}) {
            if (t == -1) {
                LOG_ERROR("World is not closed.\n");
                continue;
            }
            if (normals.count(t) != 0)
                continue;
            const int* const tri = mesh.indices + 3 * t;
            float along1[3];
            float along2[3];
            vecSubtract(along1, meshVertex(mesh, tri[1]), meshVertex(mesh, tri[0]));
            vecSubtract(along2, meshVertex(mesh, tri[2]), meshVertex(mesh, tri[0]));
            vecCross(normals[t].v, along1, along2);
        }
    }

    float centroid[3] = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i < mesh.vertexCount; ++i) {
        for (int k = 0; k < 3; ++k)
            centroid[k] += meshVertex(mesh, i)[k];
    }
    for (float& c : centroid)
        c /= float(mesh.vertexCount);
    float towardLight[3];
    vecSubtract(towardLight, light, centroid);

    for (const MeshEdge& edge : edges) {
        // An edge of one triangle separates nothing: it casts no quad.
        if (edge.t1 == -1)
            continue;
        const float d0 = vecDot(towardLight, normals[edge.t0].v);
        const float d1 = vecDot(towardLight, normals[edge.t1].v);
        const bool firstLit = d0 > 0.0f && d1 <= 0.0f;
        const bool secondLit = d0 <= 0.0f && d1 > 0.0f;
        if (!firstLit && !secondLit)
            continue;
        const float* const a = meshVertex(mesh, edge.a);
        const float* const b = meshVertex(mesh, edge.b);
        float farA[3];
        float farB[3];
        extrudePoint(farA, a, light, length);
        extrudePoint(farB, b, light, length);
        // Wound to match the lit triangle's turn along the edge.
        ShadowQuad quad;
        copyPoint(quad.corners[0], firstLit ? b : a);
        copyPoint(quad.corners[1], firstLit ? a : b);
        copyPoint(quad.corners[2], firstLit ? farA : farB);
        copyPoint(quad.corners[3], firstLit ? farB : farA);
        quads.push_back(quad);
    }
}

// The share of the way from near to far at which it comes down to
// floorHeight: 1 when far ends above it (or the way does not go down), 0
// when near is below it already.
float shareAboveFloor(const float near[3], const float far[3], float floorHeight)
{
    const float drop = near[1] - far[1];
    if (!(drop > 0.0f))
        return 1.0f;
    const float share = (near[1] - floorHeight) / drop;
    if (!(share < 1.0f))
        return 1.0f;
    return share > 0.0f ? share : 0.0f;
}

// Ends the quad where both its far corners (2 beyond 1, 3 beyond 0) come
// down to floorHeight; its part above that height stays exactly as it was.
// A quad with a far corner above the floor is left whole.
void cutAtFloor(ShadowQuad& quad, float floorHeight)
{
    float (&k)[4][3] = quad.corners;
    const float share2 = shareAboveFloor(k[1], k[2], floorHeight);
    const float share3 = shareAboveFloor(k[0], k[3], floorHeight);
    if (share2 == 1.0f || share3 == 1.0f)
        return;
    for (int i = 0; i < 3; ++i) {
        k[2][i] = k[1][i] + share2 * (k[2][i] - k[1][i]);
        k[3][i] = k[0][i] + share3 * (k[3][i] - k[0][i]);
    }
}

}  // namespace

void World::constructShadowWorld(const float light[3])
{
    releaseShadowWorld();
    if (isEmptyForBuilding("shadow world"))
        return;
    LoadScreen::getInstance()->progress = 0.0f;
    for (int x = 0; x < width; ++x) {
        advanceLoadScreen(width, SHADOW_MESSAGE);
        for (int y = 0; y < height; ++y)
            buildTileMeshes(*getTile(x, y), x, y);
    }
    buildShadowVolumes(light, SHADOW_VOLUME_FLOOR);
}

void World::buildTileMeshes(Tile& tile, int x, int y)
{
    const float s = tileSize;
    for (int side = 0; side < 4; ++side) {
        if (!tile.walls[side].active)
            continue;
        ShadowMesh* mesh = allocateMesh(WALL_MESH_VERTICES, int(sizeof WALL_MESH_INDICES / sizeof(int)));
        if (!mesh)
            continue;
        const auto& c = WALL_MESH_CORNERS[side];
        const float top = tile.walls[side].height;
        const float ax = float(x) * s + c.ax * s;
        const float az = float(y) * s + c.az * s;
        const float bx = float(x) * s + c.bx * s;
        const float bz = float(y) * s + c.bz * s;
        putVertex(*mesh, 0, ax, top, az);
        putVertex(*mesh, 1, ax, 0.0f, az);
        putVertex(*mesh, 2, bx, top, bz);
        putVertex(*mesh, 3, bx, 0.0f, bz);
        std::memcpy(mesh->indices, WALL_MESH_INDICES, sizeof WALL_MESH_INDICES);
        tile.wallMeshes.push_back(mesh);
    }
    if (tile.roofHeight != 0)
        buildRoofShadowMesh(tile, x, y, float(tile.roofHeight) + ROOF_RIDGE_RISE);
}

void World::buildRoofShadowMesh(Tile& tile, int x, int y, float ridgeHeight)
{
    const int wallMask = tile.activeWallMask();
    if (countBits(wallMask) > MAX_ROOF_WALLS) {
        LOG_ERROR("ERROR IN LEVEL FILE: A tile can have at most 2 active walls!\n");
        return;
    }
    const RoofMeshShape* shape = findRoofMeshShape(wallMask);
    if (!shape)
        return;
    ShadowMesh* mesh = allocateMesh(shape->vertexCount, shape->indexCount);
    if (!mesh)
        return;
    const float s = tileSize;
    const float eave = float(tile.roofHeight);
    for (int i = 0; i < shape->vertexCount; ++i) {
        const RoofMeshPoint& p = shape->points[i];
        putVertex(*mesh, i, float(x) * s + p.fx * s, p.atRidge ? ridgeHeight : eave, float(y) * s + p.fz * s);
    }
    std::memcpy(mesh->indices, shape->indices, sizeof(int) * std::size_t(shape->indexCount));
    tile.roofMeshes.push_back(mesh);
}

void World::buildShadowVolumes(const float light[3], float floorHeight)
{
    releaseShadowVolumes();
    std::vector<ShadowQuad> quads;
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const Tile& tile = *getTile(x, y);
            extrudeShadowVolume(tile.wallMeshes, quads, light, SHADOW_EXTRUSION_LENGTH);
            extrudeShadowVolume(tile.roofMeshes, quads, light, SHADOW_EXTRUSION_LENGTH);
        }
    }
    if (floorHeight > -std::numeric_limits<float>::infinity()) {
        for (ShadowQuad& quad : quads)
            cutAtFloor(quad, floorHeight);
    }

    if (std::uint64_t(quads.size()) * sizeof(ShadowQuad) > MAX_CHUNK_BYTES) {
        LOG_ERROR("the level casts too many shadow quads to keep: it casts no static shadow\n");
        quads.clear();
    }
    const std::size_t bytes = quads.size() * sizeof(ShadowQuad);
    shadowQuads = static_cast<float*>(memAlloc(std::uint32_t(bytes)));
    if (shadowQuads) {
        // An empty list may have no storage at all to copy from.
        if (bytes > 0)
            std::memcpy(shadowQuads, quads.data(), bytes);
        numShadowQuads = int(quads.size());
    }

    shadowDisplayList = glGenLists(1);
    if (shadowDisplayList == 0) {
        LOG_ERROR("no display list could be made for the shadow world: it casts no static shadow\n");
        return;
    }
    // Client state is not compiled into a list: the draw reads the quads
    // while the list is compiled, and the caller's arrays are restored.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, shadowQuads);
    glNewList(shadowDisplayList, GL_COMPILE);
    glDrawArrays(GL_QUADS, 0, 4 * numShadowQuads);
    glEndList();
    glPopClientAttrib();
}

void World::extrudeShadowVolume(const std::vector<ShadowMesh*>& meshes, std::vector<ShadowQuad>& quads,
                                const float light[3], float length)
{
    for (const ShadowMesh* mesh : meshes) {
        if (mesh->indexCount > 0)
            extrudeMesh(*mesh, quads, light, length);
    }
}

void World::releaseShadowWorld()
{
    for (std::vector<Tile*>& column : grid) {
        for (Tile* tile : column)
            tile->freeShadowMeshes();
    }
    releaseShadowVolumes();
}

void World::releaseShadowVolumes()
{
    memFree(shadowQuads);
    shadowQuads = nullptr;
    numShadowQuads = 0;
    // The list exists only once a shadow world was built, so a world that
    // never had a GL context never reaches this call.
    if (shadowDisplayList != 0)
        glDeleteLists(shadowDisplayList, 1);
    shadowDisplayList = 0;
}

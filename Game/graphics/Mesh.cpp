#include "graphics/Mesh.h"

#include "core/Log.h"
#include "core/MemManager.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "entities/RenderableEntity.h"
#include "graphics/Model.h"

#include <cstring>
#include <unordered_map>

namespace {

// The first-pass edges that run from a to b (a < b), in slot order, and the
// first of them still without a second triangle.
struct EdgeCandidates {
    std::vector<std::uint32_t> slots;
    std::size_t next = 0;
};

std::uint64_t edgeKey(std::uint32_t a, std::uint32_t b)
{
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

// count elements of T from the guarded allocator; null when the request does
// not fit a chunk's 32-bit size or the heap is exhausted.
template <typename T>
T* allocArray(std::uint64_t count)
{
    const std::uint64_t bytes = count * sizeof(T);
    if (bytes > UINT32_MAX)
        return nullptr;
    return static_cast<T*>(memAlloc(static_cast<std::uint32_t>(bytes)));
}

// The three warning lines of one defect of edge i: the headline, then the two
// fields that identify the edge.
void warnEdge(const Mesh& mesh, std::uint32_t i, const std::string& defect, const std::string& firstField,
              std::uint32_t firstValue, const std::string& secondField, std::uint32_t secondValue)
{
    const std::string edge = "edges[" + toString(static_cast<int>(i), 10) + "]";
    LOG_WARNING("Model [" + mesh.model->name + "], Mesh [" + mesh.name + "] " + edge + "." + defect + " invalid!\n");
    LOG_WARNING("\t" + edge + "." + firstField + "=" + toString(firstValue, 10) + "\n");
    LOG_WARNING("\t" + edge + "." + secondField + "=" + toString(secondValue, 10) + "\n");
}

// How much triangle t faces the light direction: positive when it faces it.
// An open side (no triangle) counts as facing away, so that the boundary of
// a lit open surface still casts its silhouette.
float facing(const float* faceNormals, std::uint32_t t, const float light[3])
{
    return t == EDGE_NONE ? 0.0f : vecDot(faceNormals + 3 * t, light);
}

void setCorner(float corner[3], const float* p)
{
    corner[0] = p[0];
    corner[1] = p[1];
    corner[2] = p[2];
}

void setExtrudedCorner(float corner[3], const float* p, const float offset[3], float share)
{
    corner[0] = p[0] + share * offset[0];
    corner[1] = p[1] + share * offset[1];
    corner[2] = p[2] + share * offset[2];
}

// Quad (from, to, to + toShare * offset, from + fromShare * offset).
void writeQuad(float quad[4][3], const float* from, const float* to, const float offset[3], float fromShare,
               float toShare)
{
    setCorner(quad[0], from);
    setCorner(quad[1], to);
    setExtrudedCorner(quad[2], to, offset, toShare);
    setExtrudedCorner(quad[3], from, offset, fromShare);
}

// Where the extrusion of a node's corners meets the floor plane. A corner
// extruded by a share s of the full offset drops s * drop in world height;
// it reaches floorHeight at s = (height - floorHeight) / drop.
struct FloorCut {
    // Row 1 of the node-to-world matrix: a node point's world height.
    float heightRow[4];
    // World height lost over the full offset; not positive when the light
    // is not above the entity, and then nothing is cut.
    float drop;
    float floorHeight;

    // The share of the offset that takes p down to the floor: 1 (the full
    // offset) when that would end above it or nothing is cut, 0 for a corner
    // already below it.
    float shareOf(const float* p) const
    {
        if (!(drop > 0.0f))
            return 1.0f;
        const float height = heightRow[0] * p[0] + heightRow[1] * p[1] + heightRow[2] * p[2] + heightRow[3];
        const float share = (height - floorHeight) / drop;
        if (!(share < 1.0f))
            return 1.0f;
        return share > 0.0f ? share : 0.0f;
    }
};

std::string vectorText(const float* v, int n)
{
    std::string text = "(";
    for (int k = 0; k < n; ++k)
        text += (k ? ", " : "") + toString(v[k]);
    return text + ")\n";
}

}  // namespace

Mesh::Mesh()
    : parent(nullptr),
      index(0),
      indices(nullptr),
      positions(nullptr),
      normals(nullptr),
      texCoords(nullptr),
      localMatrices(nullptr),
      inverseFrameMatrices(nullptr),
      numVertices(0),
      numIndices(0),
      topoIndices(nullptr),
      edges(nullptr),
      numEdges(0),
      faceNormals(nullptr),
      model(nullptr)
{
    matIdentity4x4(baseMatrix);
}

Mesh::~Mesh()
{
    memFree(positions);
    memFree(normals);
    memFree(texCoords);
    memFree(localMatrices);
    memFree(indices);
    memFree(edges);
    memFree(topoIndices);
    memFree(faceNormals);
    memFree(inverseFrameMatrices);
}

void Mesh::composeFrameMatrices(int frame, const float parentMatrix[16])
{
    float m[16];
    matMultiply4x4(parentMatrix, localMatrices + 16 * frame, m);
    float* const inverse = inverseFrameMatrices + 16 * frame;
    // A singular product (a node scaled to nothing) has no inverse; the
    // identity keeps the shadow code's light direction finite.
    if (!matInvert4x4(inverse, m))
        matIdentity4x4(inverse);
    for (Mesh* child : children)
        child->composeFrameMatrices(frame, m);
}

const std::uint32_t* Mesh::getTriangle(std::uint32_t i) const
{
    return topoIndices + 3 * i;
}

std::uint32_t Mesh::getTriangleCount() const
{
    return numIndices / 3;
}

bool Mesh::buildEdges()
{
    if (!edges) {
        const std::uint32_t triangles = getTriangleCount();
        if (triangles == 0)
            return true;
        edges = allocArray<Edge>(3ull * triangles);
        if (!edges)
            return false;
        std::memset(edges, 0xFF, 3ull * triangles * sizeof(Edge));

        std::uint32_t n = 0;
        std::unordered_map<std::uint64_t, EdgeCandidates> byEnds;
        for (std::uint32_t a = 0; a < triangles; ++a) {
            const std::uint32_t* t = getTriangle(a);
            for (int side = 0; side < 3; ++side) {
                const std::uint32_t from = t[side];
                const std::uint32_t to = t[(side + 1) % 3];
                if (from < to) {
                    edges[n].vertexIndex[0] = from;
                    edges[n].vertexIndex[1] = to;
                    edges[n].triangleIndex[0] = a;
                    byEnds[edgeKey(from, to)].slots.push_back(n);
                    ++n;
                }
            }
        }
        for (std::uint32_t a = 0; a < triangles; ++a) {
            const std::uint32_t* t = getTriangle(a);
            for (int side = 0; side < 3; ++side) {
                const std::uint32_t from = t[side];
                const std::uint32_t to = t[(side + 1) % 3];
                if (from <= to)
                    continue;
                const auto found = byEnds.find(edgeKey(to, from));
                if (found == byEnds.end() || found->second.next == found->second.slots.size())
                    continue;
                edges[found->second.slots[found->second.next++]].triangleIndex[1] = a;
            }
        }
        numEdges = n;
    }

    for (std::uint32_t i = 0; i < numEdges; ++i) {
        const Edge& e = edges[i];
        if (e.triangleIndex[0] == EDGE_NONE)
            warnEdge(*this, i, "triangleIndex[0]", "vertexIndex[0]", e.vertexIndex[0], "vertexIndex[1]",
                     e.vertexIndex[1]);
        if (e.triangleIndex[1] == EDGE_NONE)
            warnEdge(*this, i, "triangleIndex[1]", "vertexIndex[0]", e.vertexIndex[0], "vertexIndex[1]",
                     e.vertexIndex[1]);
        if (e.vertexIndex[0] == EDGE_NONE)
            warnEdge(*this, i, "vertexIndex[0]", "triangleIndex[0]", e.triangleIndex[0], "triangleIndex[1]",
                     e.triangleIndex[1]);
        if (e.vertexIndex[1] == EDGE_NONE)
            warnEdge(*this, i, "vertexIndex[1]", "triangleIndex[0]", e.triangleIndex[0], "triangleIndex[1]",
                     e.triangleIndex[1]);
    }
    return true;
}

bool Mesh::computeFaceNormals()
{
    if (faceNormals || numEdges == 0)
        return true;
    const std::uint32_t triangles = getTriangleCount();
    faceNormals = allocArray<float>(3ull * triangles);
    if (!faceNormals)
        return false;
    for (std::uint32_t i = 0; i < triangles; ++i) {
        const std::uint32_t* t = getTriangle(i);
        float a[3];
        float b[3];
        vecSubtract(a, positions + 3 * t[1], positions + 3 * t[0]);
        vecSubtract(b, positions + 3 * t[2], positions + 3 * t[0]);
        vecCross(faceNormals + 3 * i, a, b);
    }
    return true;
}

void Mesh::buildShadowVolume(RenderableEntity* entity, int frame, const float entityMatrix[16],
                             const float lightPosition[3], int firstQuad, float extrusion, float floorHeight)
{
    int q = firstQuad;
    if (numEdges > 0 && model->hasFrame(frame)) {
        float toEntity[16];
        matIdentity4x4(toEntity);
        matInvert4x4(toEntity, entityMatrix);
        float toNode[16];
        matMultiply4x4(inverseFrameMatrices + 16 * frame, toEntity, toNode);

        float d[3];
        vecSubtract(d, lightPosition, entityMatrix + 12);
        float light[3];
        float offset[3];
        for (int i = 0; i < 3; ++i) {
            light[i] = toNode[i] * d[0] + toNode[4 + i] * d[1] + toNode[8 + i] * d[2];
            offset[i] = -extrusion * light[i];
        }
        FloorCut cut = {{0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, floorHeight};
        float toWorld[16];
        if (floorHeight > NO_SHADOW_FLOOR && matInvert4x4(toWorld, toNode)) {
            for (int i = 0; i < 4; ++i)
                cut.heightRow[i] = toWorld[4 * i + 1];
            cut.drop = extrusion * d[1];
        }

        for (std::uint32_t i = 0; i < numEdges; ++i) {
            const Edge& e = edges[i];
            const bool litFirst = facing(faceNormals, e.triangleIndex[0], light) > 0.0f;
            const bool litSecond = facing(faceNormals, e.triangleIndex[1], light) > 0.0f;
            if (litFirst == litSecond)
                continue;
            if (q < 0 || q >= MAX_SHADOW_VOLUME_QUADS) {
                LOG_ERROR("Model [" + model->name + "], Mesh [" + name + "] exceeded MAX_SHADOW_VOLUME_QUADS!\n");
                break;
            }
            const float* a = positions + 3 * e.vertexIndex[0];
            const float* b = positions + 3 * e.vertexIndex[1];
            const float shareA = cut.shareOf(a);
            const float shareB = cut.shareOf(b);
            // A quad is cut only where both its far corners come down to the
            // floor: its part above the floor is then exactly the cut quad.
            const bool whole = shareA == 1.0f || shareB == 1.0f;
            if (litFirst)
                writeQuad(entity->shadowQuads[q], b, a, offset, whole ? 1.0f : shareB, whole ? 1.0f : shareA);
            else
                writeQuad(entity->shadowQuads[q], a, b, offset, whole ? 1.0f : shareA, whole ? 1.0f : shareB);
            ++q;
        }
    }
    entity->nodeQuadTable[2 * index] = firstQuad;
    entity->nodeQuadTable[2 * index + 1] = q - firstQuad;
}

std::string Mesh::toString(int depth) const
{
    std::string text;
    appendTabs(text, depth);
    text += "Mesh: name=" + name + " parent=" + (parent ? parent->name : std::string("null"));
    text += "\nVertices:\n";
    for (std::uint32_t i = 0; i < numVertices; ++i) {
        const std::string number = ::toString(static_cast<int>(i), 10) + ": ";
        text += number + vectorText(positions + 3 * i, 3);
        text += number + vectorText(normals + 3 * i, 3);
        text += number + vectorText(texCoords + 2 * i, 2);
        text += "\n";
    }
    text += "Indices:\n";
    for (std::uint32_t i = 0; i < numIndices; ++i)
        text += ::toString(static_cast<int>(i), 10) + ": " + ::toString(indices[i], 10) + "\n";
    for (std::size_t k = 0; k < children.size(); ++k) {
        text += "\n";
        appendTabs(text, depth + 1);
        text += "child " + ::toString(static_cast<int>(k), 10) + children[k]->toString(depth + 1) + "\n";
    }
    return text;
}

void appendTabs(std::string& text, int n)
{
    text.append(n > 0 ? static_cast<std::size_t>(n) : 0u, '\t');
}

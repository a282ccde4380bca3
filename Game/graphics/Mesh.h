#ifndef KAVREL_GRAPHICS_MESH_H
#define KAVREL_GRAPHICS_MESH_H

/*
  A Mesh is one node of a model's hierarchy (graphics/Model.h): its place in
  the tree, its geometry in its own coordinates, its matrices for every
  animation frame, and the topology the stencil shadows are cut from.

  Geometry comes twice. The de-indexed arrays (`positions`, `normals`,
  `texCoords`, `indices`) are what the renderer draws with GL_TRIANGLES and
  GL_UNSIGNED_INT. The welded `topoIndices` give every corner the vertex of
  the first corner at the same file position, so that corners split only by
  their normal or texture coordinate share one number; the edges, the face
  normals and the shadow-volume quads work on these numbers.

  The mesh owns its buffers (all from the guarded allocator) and its child
  array, not its children: the model deletes the whole tree. The fields are
  a record; the reader fills them once and nothing changes them afterwards.
*/

#include "core/Object.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

class Model;
class RenderableEntity;

// The floor height of Mesh::buildShadowVolume that cuts nothing: volumes
// keep their full extrusion.
constexpr float NO_SHADOW_FLOOR = -std::numeric_limits<float>::infinity();

// The triangleIndex (and vertexIndex) value that names no triangle (vertex).
constexpr std::uint32_t EDGE_NONE = 0xFFFFFFFFu;

// One edge of a mesh's welded topology.
struct Edge {
    // The topology indices of the two ends, the smaller first.
    std::uint32_t vertexIndex[2];
    // [0]: the triangle in which the edge runs from the smaller to the larger
    // index; [1]: the one in which it runs the other way. EDGE_NONE when the
    // edge has no triangle on that side (an open edge).
    std::uint32_t triangleIndex[2];
};

class Mesh : public Object {
public:
    // A node outside any tree: no parent, no children, no buffers, counts 0,
    // index 0 and the identity as base matrix.
    Mesh();
    // Frees the mesh's buffers and its child array; the children themselves
    // are left to Model::deleteMeshTree.
    ~Mesh() override;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // M = parentMatrix * localMatrices[frame]; inverseFrameMatrices[frame] =
    // M's inverse (the identity when M is singular); then every child with
    // (frame, M). frame must be one of the model's frames and both matrix
    // arrays allocated.
    void composeFrameMatrices(int frame, const float parentMatrix[16]);

    // The three topology indices of triangle i (i below getTriangleCount).
    const std::uint32_t* getTriangle(std::uint32_t i) const;
    std::uint32_t getTriangleCount() const;

    // Builds the edge list over the topology indices, unless it exists, and
    // logs a group of warnings for every edge with a side missing (an open
    // mesh). Called once per object section by the reader. False when there
    // was no memory for the list.
    bool buildEdges();
    // Computes the unnormalised normal (p1 - p0) x (p2 - p0) of every
    // triangle, unless they exist; nothing for a mesh without edges. False
    // when there was no memory for them.
    bool computeFaceNormals();

    // Writes this node's silhouette quads for frame into the entity's
    // shadowQuads from quad firstQuad on, each edge extruded by extrusion
    // times the direction away from the light, and records (firstQuad, quads
    // written) as the node's pair in the entity's nodeQuadTable. The entity's
    // matrix places it in the world (origin included); lightPosition is in
    // world coordinates. With a floorHeight, a quad whose two far corners
    // would both pass below that world height ends there instead: since
    // nothing that receives a shadow stands below the floor, the cut volume
    // counts the same for every visible pixel and fills far less. Quads go
    // in only while fewer than MAX_SHADOW_VOLUME_QUADS are stored: the first
    // quad that does not fit logs the overflow line once and ends the node's
    // walk. A frame that is not one of the model's writes nothing and
    // records (firstQuad, 0), so every caller is safe whatever the entity's
    // animation says. The entity must show this mesh's model, so that its
    // table has a pair for `index`.
    void buildShadowVolume(RenderableEntity* entity, int frame, const float entityMatrix[16],
                           const float lightPosition[3], int firstQuad, float extrusion,
                           float floorHeight = NO_SHADOW_FLOOR);

    // Debug text of the node and its subtree, indented by depth tabs: the
    // name and parent, every vertex (position, normal, texture coordinate),
    // every index, then each child one tab deeper.
    std::string toString(int depth) const;

    Mesh* parent;
    std::vector<Mesh*> children;
    // The node's position among the hierarchy's headers; selects its pair in
    // an entity's per-mesh quad table.
    int index;
    std::string name;
    // numIndices vertex numbers, three per triangle in file order.
    std::uint32_t* indices;
    // xyz per vertex.
    float* positions;
    // xyz per vertex.
    float* normals;
    // uv per vertex.
    float* texCoords;
    // Column-major; the hierarchy's matrix of the node. Drawing and shadows
    // use the animation's matrices instead.
    float baseMatrix[16];
    // numFrames column-major matrices, frame f at element 16 f: the node
    // relative to its parent.
    float* localMatrices;
    // numFrames matrices: for each frame the inverse of the node relative to
    // the model (the product of the local matrices from the root down).
    float* inverseFrameMatrices;
    std::uint32_t numVertices;
    std::uint32_t numIndices;
    // numIndices welded vertex numbers; triangle i is entries 3i to 3i + 2.
    std::uint32_t* topoIndices;
    // Room for three edges per triangle, numEdges of them used.
    Edge* edges;
    std::uint32_t numEdges;
    // xyz per triangle.
    float* faceNormals;
    // The owning model; the mesh's messages name it.
    Model* model;
};

// Appends n tab characters to text.
void appendTabs(std::string& text, int n);

#endif

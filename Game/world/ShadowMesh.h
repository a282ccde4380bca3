#ifndef KAVREL_WORLD_SHADOWMESH_H
#define KAVREL_WORLD_SHADOWMESH_H

/*
  One closed wall or roof mesh of a tile, from which the static shadow
  volumes are extruded. A plain record: the record and both of its arrays
  come from the guarded allocator (core/MemManager.h), the tile that lists
  the mesh owns all three and frees them in its destructor. Closed means that
  every surface is listed twice, once with each winding, so that each edge
  belongs to exactly two triangles.
*/

struct ShadowMesh {
    float* vertices;  // vertexCount xyz triples
    int indexCount;   // three per triangle
    int vertexCount;
    int* indices;     // indexCount vertex indices
};

#endif

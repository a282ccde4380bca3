#ifndef KAVREL_GRAPHICS_MODEL_H
#define KAVREL_GRAPHICS_MODEL_H

/*
  A Model is one loaded model file, shared by every entity that shows it: a
  tree of Mesh nodes (graphics/Mesh.h), the texture the nodes are drawn with
  and the number of animation frames. The model manager creates and owns it;
  entities and the renderer hold plain pointers.

  The fields are a record that everyone reads: the entities take the texture
  id and the mesh count when a model is set, the renderer reads the frames and
  writes `currentFrame` before it draws or shadows an entity, since the model
  is shared. Only the reader writes the rest.

  Every node has `numFrames` local and inverse frame matrices; a frame outside
  0 .. numFrames - 1 has none, so every reader of a frame asks hasFrame first.
*/

#include "core/Object.h"

#include <string>

class Mesh;

class Model : public Object {
public:
    // An empty model: no name, no root, id -1, texID -1, no frames, current
    // frame 0, no meshes.
    Model();
    // Deletes the whole mesh tree from root.
    ~Model() override;
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // True when frame is one of the model's animation frames. A model without
    // an animation list has none. The renderer's model pass and the shadow
    // builder both refuse a frame that fails this test.
    bool hasFrame(int frame) const;

    // Gives every node of the tree its inverse frame matrices and fills them,
    // frame by frame, from the nodes' local matrices. The reader calls it once
    // the local matrices are in place. False, with the allocator's own line,
    // when the memory for the matrices ran out; the model is then unusable.
    bool computeFrameMatrices();
    // Allocates numFrames inverse frame matrices for mesh and for every node
    // below it, replacing any it had; their contents are left to
    // computeFrameMatrices. False when an allocation failed.
    bool allocFrameMatrices(Mesh* mesh);
    // Deletes mesh's children, each with its own subtree, then mesh; nothing
    // for null.
    static void deleteMeshTree(Mesh* mesh);

    // Debug text: "Model: <name> id=<id> texID=<texID as unsigned>
    // currentFrame=<frame> root=" and the root's text, or "null".
    std::string toString() const;

    // The path exactly as given to ModelManager::loadModel.
    std::string name;
    // The top-level node; null until the reader meets a depth 0 node.
    Mesh* root;
    // The model manager's id; -1 until the model is registered.
    int id;
    // The GL texture name of the model's texture: -1 when the file names no
    // texture, 0 when it could not be loaded.
    int texID;
    int numFrames;
    // The frame to draw; the renderer sets it per entity.
    int currentFrame;
    // The number of nodes of the hierarchy; every node's `index` is below it,
    // and an entity's per-mesh quad table has this many pairs.
    int numMeshes;
};

#endif

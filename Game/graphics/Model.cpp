/*
 * Manages a model's tree of Mesh nodes by recursion from the root, both to set up inverse frame
 * matrices and to free the nodes. The frame count sizes those matrices, so it must be set before
 * they are computed.
 */
#include "graphics/Model.h"

#include "core/MemManager.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "graphics/Mesh.h"

Model::Model() : root(nullptr), id(-1), texID(-1), numFrames(0), currentFrame(0), numMeshes(0) {}

Model::~Model()
{
    deleteMeshTree(root);
}

bool Model::hasFrame(int frame) const
{
    return frame >= 0 && frame < numFrames;
}

bool Model::computeFrameMatrices()
{
    if (!root)
        return true;
    // The whole tree gets its storage before the first frame is composed.
    if (!allocFrameMatrices(root))
        return false;
    float identity[16];
    matIdentity4x4(identity);
    for (int f = 0; f < numFrames; ++f)
        root->composeFrameMatrices(f, identity);
    return true;
}

bool Model::allocFrameMatrices(Mesh* mesh)
{
    memFree(mesh->inverseFrameMatrices);
    mesh->inverseFrameMatrices =
        static_cast<float*>(memAlloc(static_cast<std::uint32_t>(numFrames) * 16u * sizeof(float)));
    if (!mesh->inverseFrameMatrices)
        return false;
    for (Mesh* child : mesh->children)
        if (!allocFrameMatrices(child))
            return false;
    return true;
}

void Model::deleteMeshTree(Mesh* mesh)
{
    if (!mesh)
        return;
    // Children go first, because deleting mesh also destroys the list that leads to them.
    for (Mesh* child : mesh->children)
        deleteMeshTree(child);
    delete mesh;
}

std::string Model::toString() const
{
    // The leading :: reaches the free function, which this member's name would otherwise hide.
    return "Model: " + name + " id=" + ::toString(id, 10) + " texID=" +
           ::toString(static_cast<unsigned int>(texID), 10) + " currentFrame=" + ::toString(currentFrame, 10) +
           " root=" + (root ? root->toString(0) : std::string("null"));
}

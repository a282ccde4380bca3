#ifndef KAVREL_TOOLS_MODELREADER_H
#define KAVREL_TOOLS_MODELREADER_H

/*
  Reads model text back the way the game's reader does (the same line and
  token rules, the same sections recognised by the same first tokens in the
  same order of precedence) and checks what the game relies on without
  checking it itself: a single root, a matrix for every node in every frame,
  indices inside their lists, and meshes closed and triangulated so that
  every edge has exactly two faces for the shadow volumes. The reader is
  stricter than the game's where the game would read garbage silently: short
  data lines, unknown node names and missing triangles are errors here.
*/

#include "ModelMath.h"

#include <array>
#include <map>
#include <string>
#include <vector>

struct ReadMesh {
    bool present = false;
    int declaredPositions = 0, declaredNormals = 0, declaredTexCoords = 0, declaredTriangles = 0;
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> texCoords;
    // Three entries per triangle in each list.
    std::vector<int> positionIndices, normalIndices, texCoordIndices;
};

struct ReadNode {
    std::string name;
    int depth = 0;
    int parent = -1;
    Mat4 base;
    ReadMesh mesh;
    // Per frame, the local matrix and which of its four columns the file set.
    std::map<int, Mat4> frames;
    std::map<int, std::array<bool, 4>> columnsSet;
};

struct ReadModel {
    bool hasTexture = false;
    std::string texture;  // the name as the file writes it
    int topLevelCount = 0;  // as the hierarchy line declares it
    std::vector<ReadNode> nodes;  // in file order, so parents come first
    int frameCount = 0;  // one more than the highest frame number
    std::vector<std::string> errors;
};

ReadModel readModelText(const std::string& text);

// Everything wrong with a model that was read; empty when the game can load,
// draw and shadow it.
std::vector<std::string> checkModel(const ReadModel& model);

// The edges of a mesh as the game welds them: pairs of position indices, one
// per pair of triangles that share a side.
std::size_t countEdges(const ReadMesh& mesh);

// The node's matrix relative to the model in a frame: the product of the
// local matrices from the root down.
Mat4 modelMatrix(const ReadModel& model, int node, int frame);

// The texture file the game loads for a model at modelPath: the texture's
// base name in the model's own folder.
std::string texturePathFor(const std::string& modelPath, const std::string& texture);

#endif

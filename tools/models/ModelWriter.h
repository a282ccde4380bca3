#ifndef KAVREL_TOOLS_MODELWRITER_H
#define KAVREL_TOOLS_MODELWRITER_H

/*
  The game's model text format, written from a node tree. A model is one
  texture (named without a folder: the game takes it from the model file's
  own folder), a hierarchy of uniquely named nodes, and for every animation
  frame the local matrix of every node relative to its parent. A node's
  geometry is given in its own coordinates; the hierarchy's base matrix of a
  node is its matrix of frame 0 (the game draws only the animation's).

  Layout of the text, line by line, as the game's reader takes it:
    NUMBER_OF_OBJECTS <nodes with geometry>
    MATERIAL_LIST / TEXTURE_FILENAME <name> / END_MATERIAL_LIST
    HIERARCHY_LIST <nodes> 1, then per node depth first
      "<depth> <parent or -> <name>" and the rows ltm0: to ltm3: (columns
      0 to 3 of the matrix, each followed by its fourth element)
    END_HIERARCHY_LIST
    ANIMATION_LIST, per frame "FRAME <f>" and per node "OBJECT <name>" with
      its four rows; END_ANIMATION_LIST
    per node with geometry: OBJECT_START <name> v<positions> n<normals>
      t<texture coordinates> f<faces>; VERTEX, the positions, END_VERTEX (the
      reader eats the line after the last position, so it cannot be NORMAL);
      NORMAL, the normals; TEXCOORD, the texture coordinates; FACE, the faces
      as "f<i> <corners> <positions> n <normals> t <texture coordinates>";
      OBJECT_END
  Numbers are written with at most five decimals, so the same model always
  gives the same bytes.
*/

#include "MeshBuilder.h"
#include "ModelMath.h"

#include <string>
#include <vector>

struct ModelNode {
    std::string name;
    MeshBuilder mesh;
    // The node's local matrix in each frame; every node of a model has one
    // per frame.
    std::vector<Mat4> frames;
    std::vector<ModelNode> children;
};

struct ModelDescription {
    // Base name of the texture file, or empty for an untextured model.
    std::string textureFile;
    ModelNode root;
};

// The whole file; each of comments becomes a comment line at its top.
std::string writeModelText(const ModelDescription& model, const std::vector<std::string>& comments);

#endif

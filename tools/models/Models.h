#ifndef KAVREL_TOOLS_MODELS_H
#define KAVREL_TOOLS_MODELS_H

/*
  The game's models, each built procedurally with its texture. Paths are
  relative to the run tree's Assets folder and spelled as stored; the game
  finds them whatever case its scripts write.
*/

#include "Image.h"
#include "ModelWriter.h"

#include <optional>
#include <string>
#include <vector>

// A range of frames that plays as one animation.
struct Clip {
    std::string name;
    int first = 0;
    int last = 0;
};

struct GeneratedModel {
    std::string path;  // e.g. "models/alien/alien.rtg"
    std::string title;
    ModelDescription model;
    std::vector<Clip> clips;
    // Written beside the model as model.textureFile; empty when another
    // model of the same folder writes the same picture.
    std::optional<Image> texture;
    // Keep the quads of the meshes instead of splitting them.
    bool keepQuads = false;
};

GeneratedModel makePowerup();
GeneratedModel makeAlien();
GeneratedModel makeRedneck();
GeneratedModel makeCow();
GeneratedModel makeHayBale();
GeneratedModel makeTrough();
GeneratedModel makeFencePost();
GeneratedModel makeScarecrow();
GeneratedModel makeTractor();
// The self-test's models: a spinning cube, the same cube left in quads, and
// a small hierarchy of cubes.
GeneratedModel makeCubie();
GeneratedModel makeCubieInQuads();
GeneratedModel makeDoobie();

// Gives every node of the tree the matrix that frame(node name, f) returns,
// for frames 0 to count - 1.
template <typename FrameFunction>
void animate(ModelNode& node, int count, const FrameFunction& frame)
{
    node.frames.clear();
    for (int f = 0; f < count; ++f)
        node.frames.push_back(frame(node.name, f));
    for (ModelNode& child : node.children)
        animate(child, count, frame);
}

#endif

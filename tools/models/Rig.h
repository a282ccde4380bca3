#ifndef KAVREL_TOOLS_RIG_H
#define KAVREL_TOOLS_RIG_H

/*
  Posing helpers for the animated models: a joint's local matrix from its
  place in the parent and its turns, the matrix of a node in the model for a
  frame, and the step that stands every frame of a walk on the floor.
  Conventions of every model: y up, the floor at y = 0, the model facing +z
  (the game's forward), +x on the model's left.
*/

#include "ModelWriter.h"

#include <string>
#include <utility>
#include <vector>

// The joint at offset in its parent, turned first about x (pitch: positive
// swings a limb hanging along -y backward, toward -z), then about z (roll),
// then about y (yaw), all in radians.
Mat4 pose(const Vec3& offset, double pitch, double yaw = 0, double roll = 0);

// The node's matrix relative to the model in frame f.
Mat4 nodeMatrix(const ModelNode& root, const std::string& name, int frame);

// Lifts or lowers the root in every frame so that the lowest of the given
// points (each in its node's own coordinates) touches the floor.
void standOnFloor(ModelNode& root, const std::vector<std::pair<std::string, Vec3>>& soles);

// The phase of frame f of an n-frame cycle, 0 to 2 pi.
double cyclePhase(int f, int n);

// Where the middle joint of a two-bone limb goes so that the limb runs from
// root to tip with bones of the given lengths, bending toward pole. A tip out
// of reach leaves the limb straight, pointing at it.
Vec3 bendJoint(const Vec3& root, const Vec3& tip, double first, double second, const Vec3& pole);

#endif

/*
 * A node's place in the model is the product of the frame matrices on the path from the root down
 * to it, parent first. standOnFloor measures the soles through that product and then changes only
 * the root's matrix, so it must run once the nodes on those paths have their frames. bendJoint
 * works apart from the tree, on plain points.
 */
#include "Rig.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool pathTo(const ModelNode& node, const std::string& name, std::vector<const ModelNode*>& path)
{
    path.push_back(&node);
    if (node.name == name)
        return true;
    for (const ModelNode& child : node.children)
        if (pathTo(child, name, path))
            return true;
    path.pop_back();
    return false;
}

}  // namespace

Mat4 pose(const Vec3& offset, double pitch, double yaw, double roll)
{
    return Mat4::translation(offset) * Mat4::rotationY(yaw) * Mat4::rotationZ(roll) * Mat4::rotationX(pitch);
}

Mat4 nodeMatrix(const ModelNode& root, const std::string& name, int frame)
{
    std::vector<const ModelNode*> path;
    Mat4 m;
    if (pathTo(root, name, path))
        for (const ModelNode* node : path)
            m = m * node->frames[frame];
    return m;
}

void standOnFloor(ModelNode& root, const std::vector<std::pair<std::string, Vec3>>& soles)
{
    for (std::size_t f = 0; f < root.frames.size(); ++f) {
        double lowest = std::numeric_limits<double>::max();
        for (const auto& [node, point] : soles)
            lowest = std::min(lowest, nodeMatrix(root, node, int(f)).transformPoint(point).y);
        root.frames[f] = Mat4::translation(Vec3{0, -lowest, 0}) * root.frames[f];
    }
}

double cyclePhase(int f, int n) { return 2 * kPi * f / n; }

Vec3 bendJoint(const Vec3& root, const Vec3& tip, double first, double second, const Vec3& pole)
{
    const Vec3 toTip = tip - root;
    const double reach = std::min(length(toTip), first + second);
    const Vec3 along = normalized(toTip);
    const Vec3 side = normalized(pole - along * dot(pole, along));
    // The law of cosines gives the angle at root: bones of 3 and 4 with the tip 5 away make (9 +
    // 25 - 16) / 30 = 0.6, which puts the joint 1.8 along and 2.4 to the side.
    const double cosine = std::clamp((first * first + reach * reach - second * second) / (2 * first * reach), -1.0, 1.0);
    return root + along * (first * cosine) + side * (first * std::sqrt(1 - cosine * cosine));
}

/*
 * Builds the whole text of a model file in one string from a tree of nodes. The tree is walked
 * once, each parent before its children, and that walk both writes the hierarchy section and fixes
 * the flat node order that the animation and object sections then follow. Coordinates and matrix
 * elements all pass through one number formatter. The flat list holds pointers into the caller's
 * tree, so the tree has to stay as it is until the text is done.
 */
#include "ModelWriter.h"

#include <cstdio>
#include <functional>

namespace {

// A number as the files write it: at most five decimals, no trailing zeros,
// never "-0".
std::string formatNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.5f", value);
    std::string s = text;
    // A finite value is printed with five decimals, so the stripping stops at the point at the
    // latest: 10 prints as 10.00000, becomes "10." here and "10" below, keeping its own zero.
    while (!s.empty() && s.back() == '0')
        s.pop_back();
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    // A tiny negative such as -0.000001 prints as -0.00000 and is stripped to -0.
    if (s == "-0" || s.empty())
        s = "0";
    return s;
}

// The parent is handed down because a node holds no link to it.
void visitDepthFirst(const ModelNode& node, int depth, const ModelNode* parent,
                     const std::function<void(const ModelNode&, int, const ModelNode*)>& visit)
{
    visit(node, depth, parent);
    for (const ModelNode& child : node.children)
        visitDepthFirst(child, depth + 1, &node, visit);
}

void writeMatrix(std::string& out, const Mat4& m)
{
    // Elements lie column after column: c = 3, r = 1 picks m[13], the second number of the ltm3
    // row.
    for (int c = 0; c < 4; ++c) {
        out += "ltm" + std::to_string(c) + ":";
        for (int r = 0; r < 4; ++r)
            out += " " + formatNumber(m.m[4 * c + r]);
        out += "\n";
    }
}

std::string vectorText(const Vec3& v)
{
    return formatNumber(v.x) + " " + formatNumber(v.y) + " " + formatNumber(v.z);
}

void writeObject(std::string& out, const ModelNode& node)
{
    const MeshBuilder& mesh = node.mesh;
    out += "OBJECT_START " + node.name + " v" + std::to_string(mesh.positionList().size()) + " n" +
           std::to_string(mesh.normalList().size()) + " t" + std::to_string(mesh.texCoordList().size()) + " f" +
           std::to_string(mesh.faceList().size()) + "\n";
    out += "VERTEX\n";
    for (std::size_t i = 0; i < mesh.positionList().size(); ++i)
        out += "v" + std::to_string(i) + " " + vectorText(mesh.positionList()[i]) + "\n";
    out += "END_VERTEX\nNORMAL\n";
    for (std::size_t i = 0; i < mesh.normalList().size(); ++i)
        out += "n" + std::to_string(i) + " " + vectorText(mesh.normalList()[i]) + "\n";
    out += "TEXCOORD\n";
    for (std::size_t i = 0; i < mesh.texCoordList().size(); ++i) {
        const Vec2& t = mesh.texCoordList()[i];
        out += "t" + std::to_string(i) + " " + formatNumber(t.x) + " " + formatNumber(t.y) + "\n";
    }
    out += "FACE\n";
    for (std::size_t i = 0; i < mesh.faceList().size(); ++i) {
        // A corner has separate position, normal and texture indices, written as three runs of
        // equal length, so the corner count stands once. A triangle may read "f0 3 0 1 2 n 0 0 0 t
        // 0 1 2".
        const std::vector<Corner>& corners = mesh.faceList()[i].corners;
        out += "f" + std::to_string(i) + " " + std::to_string(corners.size());
        for (const Corner& c : corners)
            out += " " + std::to_string(c.position);
        out += " n";
        for (const Corner& c : corners)
            out += " " + std::to_string(c.normal);
        out += " t";
        for (const Corner& c : corners)
            out += " " + std::to_string(c.texCoord);
        out += "\n";
    }
    out += "OBJECT_END\n";
}

}  // namespace

std::string writeModelText(const ModelDescription& model, const std::vector<std::string>& comments)
{
    std::vector<const ModelNode*> nodes;
    std::string hierarchy;
    visitDepthFirst(model.root, 0, nullptr, [&](const ModelNode& node, int depth, const ModelNode* parent) {
        nodes.push_back(&node);
        hierarchy += std::to_string(depth) + " " + (parent ? parent->name : std::string("-")) + " " + node.name + "\n";
        // A node without frames still gets its four rows, from a default matrix, so the section
        // keeps its shape.
        writeMatrix(hierarchy, node.frames.empty() ? Mat4{} : node.frames[0]);
    });
    int objects = 0;
    // This is the same test as in the last loop, so the declared number matches the object blocks
    // written.
    for (const ModelNode* node : nodes)
        objects += node->mesh.empty() ? 0 : 1;

    std::string out;
    for (const std::string& line : comments)
        out += "// " + line + "\n";
    out += "NUMBER_OF_OBJECTS " + std::to_string(objects) + "\n";
    if (!model.textureFile.empty())
        out += "MATERIAL_LIST\nTEXTURE_FILENAME " + model.textureFile + "\nEND_MATERIAL_LIST\n";
    out += "HIERARCHY_LIST " + std::to_string(nodes.size()) + " 1\n" + hierarchy + "END_HIERARCHY_LIST\n";

    out += "ANIMATION_LIST\n";
    // The root alone sets the number of frames; further matrices of a longer node are not written.
    const std::size_t frameCount = model.root.frames.size();
    for (std::size_t f = 0; f < frameCount; ++f) {
        out += "FRAME " + std::to_string(f) + "\n";
        for (const ModelNode* node : nodes) {
            if (f >= node->frames.size())
                continue;  // left for the file check to report
            out += "OBJECT " + node->name + "\n";
            writeMatrix(out, node->frames[f]);
        }
    }
    out += "END_ANIMATION_LIST\n";

    for (const ModelNode* node : nodes)
        if (!node->mesh.empty())
            writeObject(out, *node);
    return out;
}

// The model writer and the checker that guards every generated model: what
// is written reads back the same, and each kind of fault the game would draw
// or shadow wrongly is reported.
#include "ModelReader.h"
#include "ModelWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Builds small models in memory, writes them as text with writeModelText, reads them back with
// readModelText and passes the result to checkModel. One test compares the round trip with the
// model it started from. Another edits single lines of a good text, so that each edit brings in
// one kind of fault, and looks for the words the checker reports. The last builds a sphere with
// too many edges. The helpers share no state: each takes or builds its own model or text and
// returns a new one.
ModelNode node(const std::string& name) { return ModelNode{name, {}, {}, {}}; }

// A box with a sphere on a child node, in three frames of a turn and a rise.
ModelDescription smallModel()
{
    ModelDescription model;
    model.textureFile = "crate.png";
    model.root = node("base");
    model.root.mesh.addBox(Mat4::translation(Vec3{0, 0.5, 0}), BoxUv::all(UvRect{}));
    ModelNode top = node("top");
    top.mesh.addSphere(Mat4::scaling(Vec3{0.3, 0.3, 0.3}), 8, 4, UvRect{});
    // The list holds a copy of top, so from here on the child is changed through children[0].
    model.root.children.push_back(top);
    // Every node needs one matrix for each frame. The child rises through 1.0, 1.25 and 1.5 while
    // the base turns by 0, 0.5 and 1.0 radians.
    for (int f = 0; f < 3; ++f) {
        model.root.frames.push_back(Mat4::rotationY(0.5 * f));
        model.root.children[0].frames.push_back(Mat4::translation(Vec3{0, 1.0 + 0.25 * f, 0}));
    }
    // A face with more than three corners is reported by checkModel, so both meshes are
    // triangulated before writing.
    model.root.mesh.triangulate();
    model.root.children[0].mesh.triangulate();
    return model;
}

std::string smallModelText() { return writeModelText(smallModel(), {"a test model"}); }

// The child keeps frames 0 and 1 while the base still has 0 to 2, which makes frame 2 the one
// reported.
std::string withoutLastFrameOfTop()
{
    ModelDescription model = smallModel();
    model.root.children[0].frames.pop_back();
    return writeModelText(model, {});
}

// The text with the first line that starts with prefix replaced.
std::string replaceLine(const std::string& text, const std::string& prefix, const std::string& line)
{
    // The newline in the search ties prefix to the start of a line, and the + 1 steps past it. The
    // prefix must therefore occur in the text, on a line after the first.
    const std::size_t at = text.find("\n" + prefix) + 1;
    const std::size_t end = text.find('\n', at);
    // The tail starts at the old line's newline, so line must not bring its own.
    return text.substr(0, at) + line + text.substr(end);
}

// Unlike replaceLine, this skips the newline as well, so no blank line is left behind.
std::string removeLine(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find("\n" + prefix) + 1;
    return text.substr(0, at) + text.substr(text.find('\n', at) + 1);
}

// The face line f<i> of the first object section, read into its fields.
std::vector<std::string> faceFields(const std::string& text, int i)
{
    // The closing space keeps f1 from matching f10 or f11.
    const std::string prefix = "f" + std::to_string(i) + " ";
    const std::size_t at = text.find("\n" + prefix) + 1;
    std::istringstream line(text.substr(at, text.find('\n', at) - at));
    std::vector<std::string> fields;
    for (std::string field; line >> field;)
        fields.push_back(field);
    return fields;
}

std::string fieldsLine(const std::vector<std::string>& fields)
{
    std::string line;
    for (const std::string& f : fields)
        line += (line.empty() ? "" : " ") + f;
    return line;
}

// Matching part of a message lets a case pass when other problems are reported beside the expected
// one.
bool anyContains(const std::vector<std::string>& problems, const std::string& words)
{
    for (const std::string& p : problems)
        if (p.find(words) != std::string::npos)
            return true;
    return false;
}

TEST(ModelFile, ReadsBackWhatWasWritten)
{
    const ModelDescription written = smallModel();
    const ReadModel model = readModelText(smallModelText());
    EXPECT_TRUE(checkModel(model).empty());
    EXPECT_EQ(model.texture, "crate.png");
    ASSERT_EQ(model.nodes.size(), 2u);
    EXPECT_EQ(model.nodes[1].name, "top");
    EXPECT_EQ(model.nodes[1].parent, 0);
    EXPECT_EQ(model.frameCount, 3);
    // A box keeps its eight corners welded: 12 triangles over 8 positions.
    EXPECT_EQ(model.nodes[0].mesh.positions.size(), 8u);
    EXPECT_EQ(model.nodes[0].mesh.positionIndices.size(), 36u);
    // In a closed mesh two triangles share each edge: 12 * 3 / 2 = 18, the box's 12 sides and 6
    // diagonals.
    EXPECT_EQ(countEdges(model.nodes[0].mesh), 18u);
    for (int f = 0; f < 3; ++f) {
        // The child's matrix is relative to its parent, so the expected one is the parent's times
        // its own.
        const Mat4 expected = written.root.frames[f] * written.root.children[0].frames[f];
        const Mat4 read = modelMatrix(model, 1, f);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(read.m[i], expected.m[i], 1e-5) << "frame " << f << " element " << i;
    }
    // The hierarchy's base matrix is the first frame's.
    EXPECT_NEAR(model.nodes[1].base.m[13], 1.0, 1e-9);
}

TEST(ModelFile, ReportsEveryFaultTheGameCannotShadowOrDraw)
{
    const std::string good = smallModelText();
    const auto flipped = [&](int face) {
        std::vector<std::string> f = faceFields(good, face);
        // Swapping two corners reverses the face's winding, so its edges run the same way as its
        // neighbours' instead of against them.
        std::swap(f[3], f[4]);
        return replaceLine(good, "f" + std::to_string(face) + " ", fieldsLine(f));
    };
    const auto withFace = [&](int face, const std::function<void(std::vector<std::string>&)>& change) {
        std::vector<std::string> f = faceFields(good, face);
        change(f);
        return replaceLine(good, "f" + std::to_string(face) + " ", fieldsLine(f));
    };
    // Each case pairs a faulty text with words from the expected report. The missing face also
    // lowers the declared count to f11; otherwise the checker would find the faces short, as in
    // the case after it, and not the open edge.
    const struct {
        const char* fault;
        std::string text;
        const char* reported;
    } cases[] = {
        {"a face turned inside out", flipped(0), "runs the same way"},
        {"a missing face", replaceLine(removeLine(good, "f11 "), "OBJECT_START base", "OBJECT_START base v8 n6 t4 f11"),
         "one side only"},
        {"fewer faces than declared", removeLine(good, "f11 "), "faces short"},
        {"a quad", withFace(0, [](std::vector<std::string>& f) { f.insert(f.begin() + 5, "0"); }), "not triangulated"},
        {"an index past its list", withFace(1, [](std::vector<std::string>& f) { f[7] = "99"; }), "outside its list"},
        {"a frame without a node's matrix", withoutLastFrameOfTop(), "no whole matrix in frame 2"},
        {"a second top-level node", replaceLine(good, "1 base top", "0 - top"), "exactly one top-level node"},
        {"a repeated node name", replaceLine(good, "1 base top", "1 base base"), "used twice"},
        {"no animation", good.substr(0, good.find("ANIMATION_LIST")) + good.substr(good.find("OBJECT_START")),
         "no animation list"},
    };
    for (const auto& c : cases) {
        const std::vector<std::string> problems = checkModel(readModelText(c.text));
        EXPECT_TRUE(anyContains(problems, c.reported)) << c.fault << ": " << (problems.empty() ? "nothing" : problems[0]);
    }
}

TEST(ModelFile, RefusesMoreEdgesThanTheShadowBufferHasQuads)
{
    ModelDescription model;
    model.root = node("ball");
    model.root.mesh.addSphere(Mat4{}, 64, 36, UvRect{});  // about 6800 edges
    model.root.mesh.triangulate();
    // One frame is enough to give the node its matrix, leaving the edge count as the fault under
    // test.
    model.root.frames.push_back(Mat4{});
    EXPECT_TRUE(anyContains(checkModel(readModelText(writeModelText(model, {}))), "overflow"));
}

}  // namespace

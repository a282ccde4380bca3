/*
 * Writes small text models into a folder of the test's own, loads them through ModelManager and
 * checks the resulting tree, matrices, welded vertices, edges and log lines. TWO_NODE_MODEL is the
 * valid base, and many cases are that text with one piece replaced, so a failure points at the
 * piece. The manager is shared and caches models by path: the fixture destroys it after each test,
 * and cases within a test use file names of their own. Ids go on counting across managers, so
 * tests compare them with one another and not with fixed numbers.
 */
#include "graphics/ModelManager.h"

#include "core/MemManager.h"
#include "graphics/DisplayTest.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

// A body with an arm, animated over two frames; the arm is a closed
// tetrahedron with one normal and three texture coordinates.
const std::string TWO_NODE_MODEL = R"(// a body with an arm
NUMBER_OF_OBJECTS 1
HIERARCHY_LIST 2 1
0 - body
ltm0: 1 0 0 0
ltm1: 0 1 0 0
ltm2: 0 0 1 0
ltm3: 5 6 7 1
1 body arm
ltm0: 1 0 0 0
ltm1: 0 1 0 0
ltm2: 0 0 1 0
ltm3: 0 2 0 1
END_HIERARCHY_LIST
ANIMATION_LIST
FRAME 0
OBJECT body
ltm0: 1 0 0 0
ltm1: 0 1 0 0
ltm2: 0 0 1 0
ltm3: 1 0 0 1
OBJECT arm
ltm3: 0 2 0 1
FRAME 1
OBJECT body
ltm3: 3 0 0 1
OBJECT arm
ltm0: 0 1 0 0
ltm1: -1 0 0 0
ltm3: 0 4 0 1
END_ANIMATION_LIST
OBJECT_START arm v4 n1 t3 f4
VERTEX
v0 0 0 0
v1 1 0 0
v2 0 1 0
v3 0 0 1
END_VERTEX
NORMAL
n0 0 0 1
TEXCOORD
t0 0 0
t1 1 0
t2 0 1
FACE
f0 3 0 2 1 n 0 0 0 t 0 1 2
f1 3 0 1 3 n 0 0 0 t 0 1 2
f2 3 0 3 2 n 0 0 0 t 0 1 2
f3 3 1 2 3 n 0 0 0 t 0 1 2
OBJECT_END
)";

// Changes the first match alone. When from is missing, the failure is recorded and the text comes
// back unchanged, so a case that no longer fits the base model is noticed.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

std::string replacedEverywhere(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text. Replacing "\n" by "\r\n" would otherwise find
    // its own newline again and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The text up to the first line that starts with marker.
std::string cutBefore(const std::string& text, const std::string& marker)
{
    // The leading newline ties the match to the start of a line, so "ANIMATION_LIST" does not stop
    // at END_ANIMATION_LIST. That newline is kept in the result. If the marker is missing, npos +
    // 1 wraps to 0 and the result is empty, after the failure is recorded.
    const std::size_t at = text.find("\n" + marker);
    EXPECT_NE(at, std::string::npos) << marker;
    return text.substr(0, at + 1);
}

// A translation by (x, y, z), column-major.
std::vector<float> translation(float x, float y, float z)
{
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

std::vector<float> matrixAt(const float* matrices, int frame)
{
    // Frames lie one after another, 16 floats each, so frame 1 is floats 16 to 31. There is no
    // range check; the caller must know the frame exists.
    return std::vector<float>(matrices + 16 * frame, matrices + 16 * frame + 16);
}

template <typename T>
std::vector<T> arrayOf(const T* values, std::size_t count)
{
    return std::vector<T>(values, values + count);
}

// What two loads of equivalent files must agree on.
std::string describe(const Model& model)
{
    // Leaves out the model's name and id, which differ between two loads of the same text under
    // different file names.
    std::string text = "texID=" + std::to_string(model.texID) + " frames=" + std::to_string(model.numFrames) +
                       " meshes=" + std::to_string(model.numMeshes);
    // Held in a std::function so that the lambda can call itself for the children; parents come
    // before children, in the order they are stored.
    std::function<void(const Mesh*)> addNode = [&](const Mesh* node) {
        text += "\n" + node->toString(0) + " topo:";
        for (std::uint32_t i = 0; i < node->numIndices; ++i)
            text += " " + std::to_string(node->topoIndices[i]);
        for (int f = 0; f < model.numFrames; ++f)
            for (float v : matrixAt(node->inverseFrameMatrices, f))
                text += " " + std::to_string(v);
        for (const Mesh* child : node->children)
            addNode(child);
    };
    if (model.root)
        addNode(model.root);
    return text;
}

class ModelReaderTest : public testing::Test {
protected:
    // Drops the cached models so that the next test starts with an empty manager. It runs before
    // the tree member is destroyed.
    ~ModelReaderTest() override { ModelManager::destroyInstance(); }

    // Writes the file and loads it by its full path; log receives what the
    // load printed.
    int load(const std::string& relative, const std::string& text, std::string& log)
    {
        const std::string path = tree.write(relative, text);
        // Loads with the full path, which is also the cache key: writing new text under a name
        // that is already loaded would give back the old model.
        int id = -1;
        log = withLinesMasked(logOf([&] { id = ModelManager::getInstance()->loadModel(path, 1.0f); }));
        return id;
    }

    // For files that must load without a single log line; a text that is expected to warn goes
    // through load instead. The returned model belongs to the manager and is gone once the manager
    // is destroyed.
    Model* loaded(const std::string& relative, const std::string& text)
    {
        std::string log;
        const int id = load(relative, text, log);
        EXPECT_GE(id, 0) << log;
        EXPECT_EQ(log, "") << relative;
        return ModelManager::getInstance()->getModel(id);
    }

    TestTree tree;
};

TEST_F(ModelReaderTest, ReadsTheHierarchyTheFramesAndTheWeldedGeometry)
{
    Model* model = loaded("two.rtg", TWO_NODE_MODEL);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name, tree.path("two.rtg"));
    EXPECT_EQ(model->texID, -1);
    EXPECT_EQ(model->numFrames, 2);
    EXPECT_EQ(model->numMeshes, 2);
    EXPECT_EQ(model->currentFrame, 0);

    Mesh* body = model->root;
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->children.size(), 1u);
    Mesh* arm = body->children[0];
    EXPECT_EQ(body->name, "body");
    EXPECT_EQ(body->parent, nullptr);
    EXPECT_EQ(body->index, 0);
    EXPECT_EQ(arm->name, "arm");
    EXPECT_EQ(arm->parent, body);
    EXPECT_EQ(arm->index, 1);
    EXPECT_EQ(arm->model, model);
    EXPECT_EQ(arrayOf(body->baseMatrix, 16), translation(5, 6, 7));
    EXPECT_EQ(arrayOf(arm->baseMatrix, 16), translation(0, 2, 0));

    // Frame 1 gives the body just its ltm3 row, and the rest of the matrix still comes out as the
    // identity.
    EXPECT_EQ(matrixAt(body->localMatrices, 1), translation(3, 0, 0));
    EXPECT_EQ(matrixAt(body->inverseFrameMatrices, 0), translation(-1, 0, 0));
    // The frame matrices add up along the tree: the body at (1, 0, 0) carries the arm at (0, 2, 0)
    // to (1, 2, 0), and the inverse moves back by as much.
    EXPECT_EQ(matrixAt(arm->inverseFrameMatrices, 0), translation(-1, -2, 0));
    // Frame 1: the arm turned a quarter about z and standing at (3, 4, 0).
    const std::vector<float> armInverse1 = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, -4, 3, 0, 1};
    // Undoing the quarter turn takes (3, 4, 0) to (4, -3, 0); its negative is the translation of
    // the inverse.
    EXPECT_EQ(matrixAt(arm->inverseFrameMatrices, 1), armInverse1);

    // The body has no object section, so it keeps null arrays and zero counts.
    EXPECT_EQ(body->numIndices, 0u);
    EXPECT_EQ(body->indices, nullptr);
    EXPECT_EQ(body->numEdges, 0u);
    ASSERT_EQ(arm->numVertices, 8u);
    ASSERT_EQ(arm->numIndices, 12u);
    // Corners are welded by their position, normal and texture-coordinate indices, and numbered as
    // they first appear. The last face has corners 1/0/0, 2/0/1 and 3/0/2: the first is new and
    // becomes vertex 7, the others were met in faces f0 and f1 as vertices 1 and 4.
    EXPECT_EQ(arrayOf(arm->indices, 12), (std::vector<std::uint32_t>{0, 1, 2, 0, 3, 4, 0, 5, 6, 7, 1, 4}));
    // The topology indices go by position alone and name the first vertex that has it. Position 1
    // appears as vertices 2, 3 and 7, and all three become 2. Edges need this, since faces with
    // different texture coordinates would otherwise never share a side.
    EXPECT_EQ(arrayOf(arm->topoIndices, 12), (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 4, 0, 4, 1, 2, 1, 4}));
    EXPECT_EQ(arrayOf(arm->positions + 3 * 6, 6), (std::vector<float>{0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(arrayOf(arm->normals + 3 * 7, 3), (std::vector<float>{0, 0, 1}));
    EXPECT_EQ(arrayOf(arm->texCoords, 16), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0}));
    // Four triangles have 12 sides, shared in pairs.
    EXPECT_EQ(arm->numEdges, 6u);
    ASSERT_NE(arm->faceNormals, nullptr);
    // Triangle 3 joins positions 1, 2 and 3: (-1, 1, 0) x (-1, 0, 1) = (1, 1, 1).
    EXPECT_EQ(arrayOf(arm->faceNormals + 9, 3), (std::vector<float>{1, 1, 1}));
}

TEST_F(ModelReaderTest, LineBreaksAndCommentsChangeNothing)
{
    const std::string expected = describe(*loaded("plain.rtg", TWO_NODE_MODEL));
    struct Case {
        const char* name;
        std::string text;
    };
    // The commented-out v9 line would add a fifth position if it were read. The other comments end
    // lines that carry data or a keyword, one of them with no space before the slashes.
    const Case cases[] = {
        {"crlf", replacedEverywhere(TWO_NODE_MODEL, "\n", "\r\n")},
        {"cr", replacedEverywhere(TWO_NODE_MODEL, "\n", "\r")},
        {"blank lines", replacedEverywhere(TWO_NODE_MODEL, "\n", "\n\n  \t\n")},
        {"comments",
         replaced(replaced(replaced(TWO_NODE_MODEL, "VERTEX\n", "VERTEX // the four corners\n// v9 7 7 7\n"),
                           "v1 1 0 0\n", "v1 1 0 0 // on x\n"),
                  "FRAME 1\n", "FRAME 1//second\n")},
    };
    for (const Case& c : cases) {
        Model* model = loaded(std::string(c.name) + ".rtg", c.text);
        ASSERT_NE(model, nullptr) << c.name;
        EXPECT_EQ(describe(*model), expected) << c.name;
    }
}

// A reader that runs out of tokens goes on giving the last one. "ltm3: 5 6" places the node at (5,
// 6, 6), and "1 arm" gives "arm" as the node's name. "HIERARCHY_LIST 1" repeats the 1 as the
// number of top-level nodes and is quiet, while the bare keyword leaves no number to repeat and
// warns. The first number does not limit the nodes: with 1 declared, both are still read.
TEST_F(ModelReaderTest, AFieldMissingAtTheEndOfALineRepeatsItsLastToken)
{
    struct Case {
        const char* hierarchyLine;
        bool warns;
    };
    const Case cases[] = {
        {"HIERARCHY_LIST 1", false},
        {"HIERARCHY_LIST 2 1", false},
        {"HIERARCHY_LIST 1 2", true},
        {"HIERARCHY_LIST", true},
    };
    for (const Case& c : cases) {
        std::string text = replaced(TWO_NODE_MODEL, "HIERARCHY_LIST 2 1", c.hierarchyLine);
        text = replaced(text, "1 body arm", "1 arm");
        text = replaced(text, "ltm3: 5 6 7 1", "ltm3: 5 6");
        // The position in the table goes into the file name because the manager caches by path; a
        // shared name would return the first case's model. The loop variable must stay a reference
        // for this subtraction to work.
        const std::string file = std::string("repeat") + (c.warns ? "w" : "") + std::to_string(&c - cases) + ".rtg";
        std::string log;
        const int id = load(file, text, log);
        const std::string warning =
            "<WARNING> [ModelManager.cpp:#]\tModel [" + tree.path(file) + "] has more than one top-leve parent!!!\n";
        EXPECT_EQ(log, c.warns ? warning : "") << c.hierarchyLine;
        Model* model = ModelManager::getInstance()->getModel(id);
        ASSERT_NE(model, nullptr) << c.hierarchyLine;
        ASSERT_EQ(model->root->children.size(), 1u);
        EXPECT_EQ(model->root->children[0]->name, "arm");
        EXPECT_EQ(arrayOf(model->root->baseMatrix + 12, 3), (std::vector<float>{5, 6, 6}));
    }
}

TEST_F(ModelReaderTest, ASecondTopLevelNodeWarnsAndBecomesTheRoot)
{
    std::string text = replaced(TWO_NODE_MODEL, "HIERARCHY_LIST 2 1", "HIERARCHY_LIST 2 2");
    text = replaced(text, "1 body arm", "0 - arm");
    std::string log;
    Model* model = ModelManager::getInstance()->getModel(load("pair.rtg", text, log));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(log, "<WARNING> [ModelManager.cpp:#]\tModel [" + tree.path("pair.rtg") +
                       "] has more than one top-leve parent!!!\n");
    // The later top-level node replaces the earlier one as root, but keeps the index it got in
    // file order. Its object section still finds it by name, so it has its 12 indices.
    EXPECT_EQ(model->root->name, "arm");
    EXPECT_EQ(model->root->parent, nullptr);
    EXPECT_EQ(model->root->index, 1);
    EXPECT_EQ(model->numMeshes, 2);
    EXPECT_EQ(model->root->numIndices, 12u);
}

TEST_F(ModelReaderTest, RefusesEveryFileItCannotReadSafely)
{
    const std::string materialHead = "MATERIAL_LIST\n";
    struct Case {
        const char* name;
        std::string text;
        // What follows the bracket that closes the path, which is why entries start with a colon
        // or a space.
        std::string message;
    };
    // Corners count through the whole object, so the third corner of f3 is corner 11. A node may
    // be at most one level deeper than the one before it, and the depth before the first node
    // counts as -1, so the first must be at 0. Dropping the normals of one face leaves 9 for 12
    // corners. A frame number too large for an int is reported as 2147483647 and so fails the same
    // range check instead of wrapping to a valid frame.
    const Case cases[] = {
        {"unknown OBJECT", replaced(TWO_NODE_MODEL, "OBJECT arm\nltm3: 0 2", "OBJECT hand\nltm3: 0 2"),
         ": OBJECT names no node of the hierarchy [hand]"},
        {"unknown OBJECT_START", replaced(TWO_NODE_MODEL, "OBJECT_START arm", "OBJECT_START hand"),
         ": OBJECT_START names no node of the hierarchy [hand]"},
        {"depth jump", replaced(TWO_NODE_MODEL, "1 body arm", "2 body arm"),
         ": node [arm] at depth 2 does not follow the node before it at depth 0"},
        {"negative depth", replaced(TWO_NODE_MODEL, "0 - body", "-1 - body"),
         ": node [body] at depth -1 does not follow the node before it at depth -1"},
        {"child first", replaced(TWO_NODE_MODEL, "0 - body", "1 - body"),
         ": node [body] at depth 1 does not follow the node before it at depth -1"},
        {"position index past the list", replaced(TWO_NODE_MODEL, "f3 3 1 2 3", "f3 3 1 2 4"),
         ": object [arm] corner 11 names position 4 of 4"},
        {"negative position index", replaced(TWO_NODE_MODEL, "f0 3 0 2 1", "f0 3 0 -2 1"),
         ": object [arm] corner 1 names position -2 of 4"},
        {"normal index past the list", replaced(TWO_NODE_MODEL, "f1 3 0 1 3 n 0 0 0", "f1 3 0 1 3 n 0 1 0"),
         ": object [arm] corner 4 names normal 1 of 1"},
        {"texture-coordinate index past the list", replaced(TWO_NODE_MODEL, "t 0 1 2\nOBJECT_END", "t 0 1 3\nOBJECT_END"),
         ": object [arm] corner 11 names texture-coordinate 3 of 3"},
        {"corners without normals", replaced(TWO_NODE_MODEL, "f2 3 0 3 2 n 0 0 0 t", "f2 3 0 3 2 t"),
         ": object [arm] has 9 normal indices for 12 corners"},
        {"fewer triangles than declared", replaced(TWO_NODE_MODEL, "t3 f4", "t3 f5"),
         ": object [arm] declares 5 triangles but lists 4"},
        {"negative FRAME", replaced(TWO_NODE_MODEL, "FRAME 1", "FRAME -1"), ": FRAME -1 is outside 0 to 9999"},
        {"FRAME past the limit", replaced(TWO_NODE_MODEL, "FRAME 1", "FRAME 10000"),
         ": FRAME 10000 is outside 0 to 9999"},
        {"FRAME past int", replaced(TWO_NODE_MODEL, "FRAME 1", "FRAME 99999999999"),
         ": FRAME 2147483647 is outside 0 to 9999"},
        {"open material list", materialHead + TWO_NODE_MODEL, " ends inside its MATERIAL_LIST"},
        {"open hierarchy", cutBefore(TWO_NODE_MODEL, "END_HIERARCHY_LIST"), " ends inside its HIERARCHY_LIST"},
        {"open animation", cutBefore(TWO_NODE_MODEL, "END_ANIMATION_LIST"), " ends inside its ANIMATION_LIST"},
        {"open object at the end", cutBefore(TWO_NODE_MODEL, "OBJECT_END"), ": object [arm] has no OBJECT_END"},
        {"object closed by another line", replaced(TWO_NODE_MODEL, "OBJECT_END", "END\nOBJECT_END"),
         ": object [arm] has no OBJECT_END"},
        {"object opened inside an object",
         replaced(TWO_NODE_MODEL, "OBJECT_END", "END\nOBJECT_START body v0 n0 t0 f0\nOBJECT_END"),
         ": object [arm] has no OBJECT_END"},
        {"texture line that ends with the keyword", materialHead + "TEXTURE_FILENAME\nEND_MATERIAL_LIST\n" + TWO_NODE_MODEL,
         ": TEXTURE_FILENAME names no file"},
        {"texture line with only blanks after the keyword",
         materialHead + "x TEXTURE_FILENAME \t\nEND_MATERIAL_LIST\n" + TWO_NODE_MODEL,
         ": TEXTURE_FILENAME names no file"},
        {"second object section for a node",
         TWO_NODE_MODEL + "OBJECT_START arm v0 n0 t0 f0\nVERTEX\nx\nNORMAL\nx\nx\nOBJECT_END\n",
         ": node [arm] has a second object section"},
        {"second animation list", TWO_NODE_MODEL + "ANIMATION_LIST\nEND_ANIMATION_LIST\n",
         " has more than one ANIMATION_LIST"},
        {"hierarchy after the animation", TWO_NODE_MODEL + "HIERARCHY_LIST 1 1\n0 - leg\nEND_HIERARCHY_LIST\n",
         ": HIERARCHY_LIST after the animation list"},
        {"animation without a hierarchy", "ANIMATION_LIST\nFRAME 0\nltm3: 1 0 0 1\nEND_ANIMATION_LIST\n",
         ": animation matrix before any node"},
        {"node name used twice", replaced(TWO_NODE_MODEL, "1 body arm", "1 body body"),
         ": mesh/node names are not unique; check node [body]"},
        {"four corners", replaced(TWO_NODE_MODEL, "f0 3 0 2 1 n", "f0 4 0 2 1 3 n"), " is not triangulated!"},
        {"normals before any section", std::string("NORMAL\nD\n\xFE\nOBJECT_END", 21), ": NORMAL outside an object section"},
        {"positions before any section", "VERTEX\nv 0 0 0\n" + TWO_NODE_MODEL, ": VERTEX outside an object section"},
        {"section closed twice", TWO_NODE_MODEL + "OBJECT_END\n", ": OBJECT_END outside an object section"},
    };
    for (const Case& c : cases) {
        const std::string file = "bad" + std::to_string(&c - cases) + ".rtg";
        std::string log;
        // Refusal has two signs, the id -1 and the error line.
        EXPECT_EQ(load(file, c.text, log), -1) << c.name;
        const std::string line = "<ERROR> [ModelManager.cpp:#]\tModel [" + tree.path(file) + "]" + c.message + "\n";
        // Searches for the line instead of comparing the whole log, so other lines around it are
        // accepted.
        EXPECT_NE(log.find(line), std::string::npos) << c.name << "\n" << log;
    }
}

// The same path is written twice, first with a repeated node name and then with the valid text.
// The second load succeeds, so a failure leaves nothing in the cache.
TEST_F(ModelReaderTest, ARefusedPathIsReadAgainOnTheNextLoad)
{
    std::string log;
    EXPECT_EQ(load("again.rtg", replaced(TWO_NODE_MODEL, "1 body arm", "1 body body"), log), -1);
    EXPECT_GE(load("again.rtg", TWO_NODE_MODEL, log), 0);
    EXPECT_EQ(log, "");
}

TEST_F(ModelReaderTest, CornersShareAVertexOnlyWhenTheirWholeTriplesMatch)
{
    // Every face of the cube has its own normal and the four texture
    // coordinates, so its 36 corners make 24 distinct triples over the 8
    // positions.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 7, 6, 2}, {0, 1, 5, 4}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::string cube = "HIERARCHY_LIST 1 1\n0 - cube\nEND_HIERARCHY_LIST\nOBJECT_START cube v8 n6 t4 f12\nVERTEX\n";
    // The bits of p are the coordinates: 6 gives (0, 1, 1).
    for (int p = 0; p < 8; ++p)
        cube += "v " + std::to_string(p & 1) + " " + std::to_string(p >> 1 & 1) + " " + std::to_string(p >> 2) + "\n";
    cube += "END\nNORMAL\n";
    // All six normals have the same value. The 24 vertices expected below show that corners are
    // matched by index and not by value; otherwise faces meeting at a position could share a
    // vertex.
    for (int n = 0; n < 6; ++n)
        cube += "n 0 0 1\n";
    cube += "TEXCOORD\nt 0 0\nt 1 0\nt 1 1\nt 0 1\nFACE\n";
    // Splits the face into two triangles along the side from q[0] to q[2]. Both use the same
    // normal and texture coordinate at those two corners, so a face makes four vertices for its
    // six corners.
    for (int f = 0; f < 6; ++f) {
        const int* q = faces[f];
        const std::string n = std::to_string(f);
        cube += "f 3 " + std::to_string(q[0]) + " " + std::to_string(q[1]) + " " + std::to_string(q[2]) + " n " + n +
                " " + n + " " + n + " t 0 1 2\n";
        cube += "f 3 " + std::to_string(q[0]) + " " + std::to_string(q[2]) + " " + std::to_string(q[3]) + " n " + n +
                " " + n + " " + n + " t 0 2 3\n";
    }
    cube += "OBJECT_END\n";
    const Mesh* mesh = loaded("cube.rtg", cube)->root;
    EXPECT_EQ(mesh->numVertices, 24u);
    EXPECT_EQ(mesh->numIndices, 36u);
    EXPECT_EQ(std::set<std::uint32_t>(mesh->topoIndices, mesh->topoIndices + 36).size(), 8u);
    // The 36 triangle sides pair up into 18: the cube's 12 edges and one diagonal for each of the
    // 6 faces.
    EXPECT_EQ(mesh->numEdges, 18u);

    const std::string repeated = "HIERARCHY_LIST 1 1\n0 - tri\nEND_HIERARCHY_LIST\n"
                                 "OBJECT_START tri v3 n3 t1 f1\nVERTEX\nv 0 0 0\nv 1 0 0\nv 0 1 0\nEND\n"
                                 "NORMAL\nn 0 0 1\nn 0 1 0\nn 1 0 0\nTEXCOORD\nt 0 0\nFACE\n"
                                 "f 3 1 2 1 n 2 1 2 t 0 0 0\nOBJECT_END\n";
    // The first and third corners are the same triple, 1/2/0, so they share vertex 0 and the
    // triangle has two vertices. It also loads without an open-edge warning, as its side from 0 to
    // 1 is run back by the next one.
    const Mesh* tri = loaded("repeated.rtg", repeated)->root;
    EXPECT_EQ(tri->numVertices, 2u);
    EXPECT_EQ(arrayOf(tri->indices, 3), (std::vector<std::uint32_t>{0, 1, 0}));
    EXPECT_EQ(arrayOf(tri->topoIndices, 3), (std::vector<std::uint32_t>{0, 1, 0}));
}

TEST_F(ModelReaderTest, AnObjectBuildsIntoTheNodeItsSectionOpened)
{
    // The animation list inside b's section moves the current node back to
    // a; b's triangle must still land in b, and a keep its tetrahedron.
    const std::string text = "HIERARCHY_LIST 1 1\n0 - a\nltm3: 0 0 0 1\n1 a b\nltm3: 0 0 0 1\nEND_HIERARCHY_LIST\n"
                             "OBJECT_START a v4 n1 t1 f4\nVERTEX\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nEND\n"
                             "NORMAL\nn 0 0 1\nTEXCOORD\nt 0 0\nFACE\n"
                             "f 3 0 2 1 n 0 0 0 t 0 0 0\nf 3 0 1 3 n 0 0 0 t 0 0 0\n"
                             "f 3 0 3 2 n 0 0 0 t 0 0 0\nf 3 1 2 3 n 0 0 0 t 0 0 0\nOBJECT_END\n"
                             "OBJECT_START b v3 n1 t1 f1\nVERTEX\nv 0 0 0\nv 1 0 0\nv 0 1 0\nEND\n"
                             "NORMAL\nn 0 0 1\nTEXCOORD\nt 0 0\nFACE\nf 3 0 1 2 n 0 0 0 t 0 0 0\n"
                             "ANIMATION_LIST\nFRAME 0\nOBJECT a\nltm3: 0 0 0 1\nEND_ANIMATION_LIST\nOBJECT_END\n";
    // b's lone triangle has open edges, which only warn.
    std::string log;
    Model* model = ModelManager::getInstance()->getModel(load("ab.rtg", text, log));
    ASSERT_NE(model, nullptr) << log;
    const Mesh* a = model->root;
    ASSERT_EQ(a->children.size(), 1u);
    const Mesh* b = a->children[0];
    EXPECT_EQ(a->numIndices, 12u);
    // All corners use normal 0 and texture coordinate 0, so each position is one vertex. The same
    // shape in TWO_NODE_MODEL needs 8, because its texture coordinates differ.
    EXPECT_EQ(a->numVertices, 4u);
    EXPECT_EQ(a->numEdges, 6u);
    EXPECT_EQ(b->numIndices, 3u);
    EXPECT_EQ(b->numVertices, 3u);
    // The side from 2 back to 0 runs downwards and has no partner, so it adds no edge.
    EXPECT_EQ(b->numEdges, 2u);

    // Every edge of every node indexes positions the node holds.
    for (const Mesh* node : {a, b})
        for (std::uint32_t e = 0; e < node->numEdges; ++e)
            for (std::uint32_t v : node->edges[e].vertexIndex)
                EXPECT_LT(v, node->numVertices) << node->name << " edge " << e;
}

TEST_F(ModelReaderTest, AnObjectWithoutTrianglesLeavesItsNodeWithoutGeometry)
{
    const std::string text = "HIERARCHY_LIST 1 1\n0 - empty\nEND_HIERARCHY_LIST\n"
                             "OBJECT_START empty v1 n1 t1 f0\nVERTEX\nv 0 0 0\nEND\nNORMAL\nn 0 0 1\n"
                             "TEXCOORD\nt 0 0\nFACE\nOBJECT_END\n";
    Model* model = loaded("empty.rtg", text);
    ASSERT_NE(model, nullptr);
    // The section does list a position, normal and texture coordinate; with no triangle to use
    // them, none reaches the node.
    EXPECT_EQ(model->root->numIndices, 0u);
    EXPECT_EQ(model->root->indices, nullptr);
    EXPECT_EQ(model->root->positions, nullptr);
    EXPECT_EQ(model->root->numEdges, 0u);
}

TEST_F(ModelReaderTest, AFileWithoutAnimationHasNoFrames)
{
    // The cut also drops the object section, so what is left is the hierarchy alone. That is a
    // valid model with zero frames and null matrices.
    Model* model = loaded("still.rtg", cutBefore(TWO_NODE_MODEL, "ANIMATION_LIST"));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->numFrames, 0);
    EXPECT_FALSE(model->hasFrame(0));
    EXPECT_EQ(model->root->localMatrices, nullptr);
}

TEST_F(ModelReaderTest, AMissingFileLogsEveryTime)
{
    const std::string path = tree.path("missing.rtg");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Starts at 0 so that the -1 has to come from the load.
        int id = 0;
        const std::string log = logOf([&] { id = ModelManager::getInstance()->loadModel(path, 1.0f); });
        EXPECT_EQ(id, -1);
        EXPECT_EQ(withLinesMasked(log), "<ERROR> [ModelManager.cpp:#]\tNONEXISTENT MODEL FILE: " + path + "\n");
    }
}

// Follows one counter through the whole test. If first is 4, second is 5 and third is 6; after the
// manager is replaced, the next loads give 7 and 8, and the load after unloadAllModels gives 9.
TEST_F(ModelReaderTest, PathsAreCachedAsSpeltAndIdsAreNeverReused)
{
    ModelManager* manager = ModelManager::getInstance();
    manager->init();
    const std::string forward = tree.write("models/two.rtg", TWO_NODE_MODEL);
    // The same file spelt with a backslash. The cache compares spellings, so this path is loaded
    // again as a separate model.
    const std::string backward = tree.root() + "/models\\two.rtg";

    const int first = manager->loadModel(forward, 1.0f);
    ASSERT_GE(first, 0);
    // With the file gone, the next load can succeed only from the cache. The different second
    // argument does not make it a new entry either.
    ASSERT_EQ(std::remove(forward.c_str()), 0);
    EXPECT_EQ(manager->loadModel(forward, 5.0f), first) << "a cached path is not read again";
    // Written back because the backslash spelling is not cached yet and has to read the file.
    tree.write("models/two.rtg", TWO_NODE_MODEL);
    const int second = manager->loadModel(backward, 1.0f);
    EXPECT_EQ(second, first + 1);
    EXPECT_NE(manager->getModel(second), manager->getModel(first));

    manager->unloadModel(first);
    // Unloading an id twice, or an id that was never given, must leave the other model alone.
    manager->unloadModel(first);
    manager->unloadModel(-1);
    EXPECT_EQ(manager->getModel(first), nullptr);
    EXPECT_NE(manager->getModel(second), nullptr);
    // Unloading also forgets the path, so this is a fresh read under a new id.
    const int third = manager->loadModel(forward, 1.0f);
    EXPECT_EQ(third, second + 1);

    ModelManager::destroyInstance();
    // The old pointer dangles once the instance is destroyed, so it is fetched again.
    manager = ModelManager::getInstance();
    EXPECT_EQ(manager->getModel(second), nullptr);
    EXPECT_EQ(manager->loadModel(forward, 1.0f), third + 1) << "the counter outlives the manager";
    manager->loadModel(backward, 1.0f);
    manager->unloadAllModels();
    EXPECT_EQ(manager->getModel(third + 1), nullptr);
    EXPECT_EQ(manager->getModel(third + 2), nullptr);
    EXPECT_EQ(manager->loadModel(backward, 1.0f), third + 3);
}

TEST(ModelTest, DescribesItselfAndItsTree)
{
    Model model;
    // The name is empty, hence the two spaces. The texture id is printed as unsigned, so -1 shows
    // as 4294967295.
    EXPECT_EQ(model.toString(), "Model:  id=-1 texID=4294967295 currentFrame=0 root=null");

    Mesh* root = new Mesh;
    Mesh* leaf = new Mesh;
    root->name = "root";
    leaf->name = "leaf";
    // The link is set in both directions: toString prints a node's parent from one and walks to
    // its children through the other.
    leaf->parent = root;
    root->children.push_back(leaf);
    root->numVertices = 1;
    root->numIndices = 3;
    const float position[3] = {1, 2, 3};
    const float normal[3] = {0, 0, -1};
    const float texCoord[2] = {0.5f, 0.25f};
    root->positions = static_cast<float*>(memAlloc(sizeof position));
    root->normals = static_cast<float*>(memAlloc(sizeof normal));
    root->texCoords = static_cast<float*>(memAlloc(sizeof texCoord));
    root->indices = static_cast<std::uint32_t*>(memAlloc(3 * sizeof(std::uint32_t)));
    std::memcpy(root->positions, position, sizeof position);
    std::memcpy(root->normals, normal, sizeof normal);
    std::memcpy(root->texCoords, texCoord, sizeof texCoord);
    // Indices 2 and 1 lie past the single vertex; that is harmless here because toString prints
    // the numbers without looking vertices up.
    for (std::uint32_t i = 0; i < 3; ++i)
        root->indices[i] = 2 - i;
    model.name = "box.rtg";
    model.id = 3;
    model.texID = 5;
    model.root = root;
    // Vertices, normals and texture coordinates are listed in three separate runs, each numbered
    // from 0. The leaf has no arrays and prints just its headings.
    EXPECT_EQ(model.toString(), "Model: box.rtg id=3 texID=5 currentFrame=0 root="
                                "Mesh: name=root parent=null\nVertices:\n"
                                "0: (1, 2, 3)\n0: (0, 0, -1)\n0: (0.5, 0.25)\n\n"
                                "Indices:\n0: 2\n1: 1\n2: 0\n"
                                "\n\tchild 0\tMesh: name=leaf parent=root\nVertices:\nIndices:\n\n");
}

}  // namespace

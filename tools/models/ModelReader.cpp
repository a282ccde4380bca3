/*
 * Turns model text into a ReadModel and then checks the result. The text is cut into lines,
 * comments are blanked, and readLine hands the tokens to a handler chosen by the section flags, so
 * the meaning of a line depends on the lines before it. Bad input does not stop the reading: it
 * adds a message with its line number to the model's errors. checkModel starts from those errors
 * and adds what can be judged once everything is read: matrices, indices, closure and the total of
 * edges.
 */
#include "ModelReader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>

namespace {

// The game keeps at most this many characters of a line or a token.
constexpr std::size_t kMaxText = 1023;
// The renderer's buffer holds this many shadow quads per entity, and it
// reports an overflow once the last slot is taken; a model whose meshes have
// fewer edges in all can never reach it.
constexpr std::size_t kMaxShadowQuads = 3000;
// Normals are written with five decimals; anything further off unit length
// was written wrong.
constexpr double kUnitTolerance = 1e-3;
// Below this area a triangle's face normal has no usable direction.
constexpr double kMinTriangleArea = 1e-10;

// Overwrites up to the next line feed or carriage return, so a comment leaves the text after a
// carriage return alone. A double slash inside a name counts as a comment too.
std::string blankComments(std::string text)
{
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", at)) {
        const std::size_t end = std::min(text.find_first_of("\n\r", at), text.size());
        std::fill(text.begin() + std::ptrdiff_t(at), text.begin() + std::ptrdiff_t(end), ' ');
        at = end;
    }
    return text;
}

// A run of delimiters counts as one, so no part is empty. What exceeds kMaxText in a part is
// dropped, not carried into the next.
std::vector<std::string> splitOn(const std::string& text, const char* delimiters)
{
    std::vector<std::string> parts;
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const std::size_t end = text.find_first_of(delimiters, start);
        const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        parts.push_back(part.substr(0, kMaxText));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return parts;
}

bool isMatrixRow(const std::string& t) { return t == "ltm0:" || t == "ltm1:" || t == "ltm2:" || t == "ltm3:"; }

std::string baseName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A state machine fed one line at a time. Flags and counters are not reset for a second text, so
// an object serves one read.
class Reader {
public:
    ReadModel read(const std::string& text);

private:
    // A field beyond the end of the line reads as the line's last token.
    const std::string& token(std::size_t i) const { return tokens[std::min(i, tokens.size() - 1)]; }
    // atoi and atof turn a word that is no number into 0 without a message. The line must have a
    // token, which readLine ensures by returning early on an empty list.
    int intToken(std::size_t i) const { return std::atoi(token(i).c_str()); }
    double realToken(std::size_t i) const { return std::atof(token(i).c_str()); }
    int findNode(const std::string& name) const;
    void error(const std::string& message) { model.errors.push_back("line " + std::to_string(lineNumber) + ": " + message); }

    void readLine(const std::string& line);
    void materialLine(const std::string& line);
    void headerLine();
    void matrixRow(Mat4& m, std::array<bool, 4>* set);
    void animationLine();
    void objectStart();
    void dataLine(std::size_t expected);
    void triangleLine();
    void finishObject();

    ReadModel model;
    std::vector<std::string> tokens;
    int lineNumber = 0;
    bool material = false, hierarchy = false, header = false, animation = false, animationDone = false;
    bool positionFlag = false, normalFlag = false, texCoordFlag = false, triangleFlag = false;
    int current = -1;
    int frame = 0;
    int previousDepth = -1;
    // The latest node at each depth. Entries deeper than previousDepth may belong to an earlier
    // branch, but headerLine looks up depth - 1, which is at most previousDepth.
    std::map<int, int> lastAtDepth;
    // The node whose mesh is being filled. At -1 inside a section, its lines are still counted and
    // checked but not stored.
    int object = -1;
    int positionsLeft = 0, normalsLeft = 0, texCoordsLeft = 0, trianglesLeft = 0;
};

int Reader::findNode(const std::string& name) const
{
    for (std::size_t i = 0; i < model.nodes.size(); ++i)
        if (model.nodes[i].name == name)
            return int(i);
    return -1;
}

void Reader::materialLine(const std::string& line)
{
    for (const std::string& t : tokens) {
        if (t == "TEXTURE_FILENAME") {
            // The keyword has 16 characters and one separator follows, hence 17: TEXTURE_FILENAME
            // wall.bmp gives wall.bmp. Cutting the name from the line instead of the tokens keeps
            // spaces inside it.
            const std::size_t at = line.find("TEXTURE_FILENAME") + 17;
            model.hasTexture = true;
            model.texture = at < line.size() ? line.substr(at) : std::string();
            if (model.texture.empty())
                error("texture line without a name");
            return;
        }
        if (t == "END_MATERIAL_LIST") {
            material = false;
            return;
        }
    }
}

void Reader::headerLine()
{
    header = false;
    const int depth = intToken(0);
    const std::string& name = token(2);
    if (findNode(name) >= 0) {
        error("node name used twice: " + name);
        return;
    }
    // Depths 0, 1, 2, 1 are accepted and the last node hangs under the first; 0 followed by 2 is
    // refused, because the parent between them is missing.
    if (depth < 0 || depth > previousDepth + 1) {
        error("node " + name + " is not one level below a node before it");
        return;
    }
    ReadNode node;
    node.name = name;
    node.depth = depth;
    node.parent = depth == 0 ? -1 : lastAtDepth[depth - 1];
    model.nodes.push_back(node);
    current = int(model.nodes.size()) - 1;
    lastAtDepth[depth] = current;
    previousDepth = depth;
}

// One file row fills one matrix column, so ltm3: 1 2 3 1 sets m[12], m[13] and m[14] to 1, 2 and
// 3. The fourth number is required but not stored; the bottom row stays 0 0 0 1.
void Reader::matrixRow(Mat4& m, std::array<bool, 4>* set)
{
    const int column = tokens[0][3] - '0';
    if (tokens.size() != 5)
        error("matrix row without four numbers");
    for (int r = 0; r < 3; ++r)
        m.m[4 * column + r] = realToken(1 + r);
    if (set)
        (*set)[column] = true;
}

void Reader::animationLine()
{
    const std::string& t = tokens[0];
    if (t == "FRAME") {
        frame = intToken(1);
        if (frame < 0)
            error("negative frame number");
    } else if (t == "OBJECT") {
        current = findNode(token(1));
        if (current < 0)
            error("animation names an unknown node: " + token(1));
    } else if (t == "END_ANIMATION_LIST") {
        animation = false;
        animationDone = true;
        // The count follows the highest number, so frames 0 and 4 alone give 5, and checkModel
        // then finds frame 1 missing.
        for (const ReadNode& node : model.nodes)
            for (const auto& entry : node.frames)
                model.frameCount = std::max(model.frameCount, entry.first + 1);
    } else if (isMatrixRow(t) && current >= 0 && frame >= 0) {
        ReadNode& node = model.nodes[current];
        // emplace leaves an existing entry alone, so the flags of the four rows add up. They are
        // needed because a new frame matrix is the identity, where an unset column would look like
        // a real one.
        node.columnsSet.emplace(frame, std::array<bool, 4>{});
        matrixRow(node.frames[frame], &node.columnsSet[frame]);
    }
}

void Reader::objectStart()
{
    object = findNode(token(1));
    if (object < 0) {
        error("object section for an unknown node: " + token(1));
    } else if (model.nodes[object].mesh.present) {
        error("second object section for node " + token(1));
        object = -1;
    }
    // Skips the first character of the field, whatever it is, and reads the number after it: v24
    // gives 24.
    const auto count = [&](std::size_t i) { return std::atoi(token(i).c_str() + std::min<std::size_t>(1, token(i).size())); };
    positionsLeft = count(2);
    normalsLeft = count(3);
    texCoordsLeft = count(4);
    trianglesLeft = count(5);
    if (tokens.size() != 6)
        error("object section line without four counts");
    if (object >= 0) {
        ReadMesh& mesh = model.nodes[object].mesh;
        mesh.present = true;
        mesh.declaredPositions = positionsLeft;
        mesh.declaredNormals = normalsLeft;
        mesh.declaredTexCoords = texCoordsLeft;
        mesh.declaredTriangles = trianglesLeft;
    }
}

// expected counts the label as well as the numbers. A line of the wrong length is reported yet
// still stored, with missing numbers taken from its last token, so later entries keep their
// indices.
void Reader::dataLine(std::size_t expected)
{
    if (tokens.size() != expected)
        error("data line with " + std::to_string(tokens.size() - 1) + " numbers");
    if (object < 0)
        return;
    ReadMesh& mesh = model.nodes[object].mesh;
    if (positionFlag)
        mesh.positions.push_back(Vec3{realToken(1), realToken(2), realToken(3)});
    else if (normalFlag)
        mesh.normals.push_back(Vec3{realToken(1), realToken(2), realToken(3)});
    else
        mesh.texCoords.push_back(Vec2{realToken(1), realToken(2)});
}

// Sorts the tokens from the third on into three lists, switching at n and t: 0 1 2 n 4 4 4 t 7 8 9
// gives positions 0 1 2, normals 4 4 4 and texture coordinates 7 8 9.
void Reader::triangleLine()
{
    std::vector<int> lists[3];
    int use = 0;
    for (std::size_t i = 2; i < tokens.size(); ++i) {
        if (tokens[i] == "n")
            use = 1;
        else if (tokens[i] == "t")
            use = 2;
        else
            lists[use].push_back(std::atoi(tokens[i].c_str()));
    }
    if (lists[0].size() != 3) {
        error("face with " + std::to_string(lists[0].size()) + " corners: the model is not triangulated");
        return;
    }
    if (lists[1].size() != 3 || lists[2].size() != 3)
        error("face without three normal and three texture-coordinate indices");
    if (object < 0)
        return;
    ReadMesh& mesh = model.nodes[object].mesh;
    for (int k = 0; k < 3; ++k) {
        mesh.positionIndices.push_back(lists[0][k]);
        // A missing index becomes -1, which keeps the three lists equally long and makes
        // checkIndices reject the mesh.
        mesh.normalIndices.push_back(k < int(lists[1].size()) ? lists[1][k] : -1);
        mesh.texCoordIndices.push_back(k < int(lists[2].size()) ? lists[2][k] : -1);
    }
}

void Reader::finishObject()
{
    triangleFlag = false;
    if (trianglesLeft > 0)
        error("object section ends " + std::to_string(trianglesLeft) + " faces short");
    object = -1;
}

void Reader::readLine(const std::string& line)
{
    tokens = splitOn(line, " \t\n\r");
    if (tokens.empty())
        return;
    // The order of the tests is the precedence: an open material list, for example, takes every
    // line until its end keyword, even one that starts another section.
    const std::string& t = tokens[0];
    if (material) {
        materialLine(line);
    } else if (t == "NUMBER_OF_OBJECTS") {
    } else if (t == "MATERIAL_LIST") {
        material = true;
    } else if (t == "HIERARCHY_LIST") {
        hierarchy = true;
        header = true;
        model.topLevelCount = intToken(2);
    } else if (hierarchy) {
        if (t == "END_HIERARCHY_LIST") {
            hierarchy = false;
        } else if (header) {
            headerLine();
        } else if (isMatrixRow(t) && current >= 0) {
            matrixRow(model.nodes[current].base, nullptr);
            // The fourth row ends a node's matrix, so the next line is read as a node header
            // unless it closes the list.
            header = t == "ltm3:";
        }
    } else if (t == "ANIMATION_LIST") {
        animation = true;
    } else if (animation) {
        animationLine();
    } else if (t == "OBJECT_START") {
        objectStart();
    } else if (t == "VERTEX") {
        positionFlag = true;
    } else if (positionFlag) {
        if (positionsLeft > 0) {
            dataLine(4);
            --positionsLeft;
        } else {
            // The line that finds the count at zero is used up as the end of the list, whatever it
            // says. After VERTEX and three positions, a fourth line closes the list and NORMAL
            // must come after it.
            positionFlag = false;
        }
    } else if (t == "NORMAL") {
        normalFlag = true;
    } else if (normalFlag) {
        if (normalsLeft > 0) {
            dataLine(4);
            --normalsLeft;
        } else {
            // Here the closing line also opens the next list, with no keyword looked for; texture
            // coordinates lead on to triangles the same way.
            normalFlag = false;
            texCoordFlag = true;
        }
    } else if (texCoordFlag) {
        if (texCoordsLeft > 0) {
            dataLine(3);
            --texCoordsLeft;
        } else {
            texCoordFlag = false;
            triangleFlag = true;
        }
    } else if (triangleFlag) {
        if (t == "OBJECT_END") {
            finishObject();
        } else if (trianglesLeft > 0) {
            triangleLine();
            --trianglesLeft;
        } else {
            triangleFlag = false;
        }
    }
}

ReadModel Reader::read(const std::string& text)
{
    // Lines end at every line feed and every carriage return, and empty ones
    // vanish; the messages count the file's line feeds.
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        ++lineNumber;
        for (const std::string& line : splitOn(blankComments(text.substr(start, end - start)), "\r"))
            readLine(line);
        start = end + 1;
    }
    if (material || hierarchy || animation)
        error("file ends inside a list");
    if (!animationDone)
        error("no animation list");
    if (object >= 0 || positionFlag || normalFlag || texCoordFlag || triangleFlag)
        error("file ends inside an object section");
    return model;
}

template <typename T>
void checkIndices(const std::vector<int>& indices, const std::vector<T>& list, const std::string& what,
                  const std::string& where, std::vector<std::string>& problems)
{
    for (int i : indices)
        if (i < 0 || i >= int(list.size())) {
            problems.push_back(where + ": " + what + " index " + std::to_string(i) + " outside its list of " +
                               std::to_string(list.size()));
            return;
        }
}

// Neighbouring triangles with the same winding run along their shared side in opposite directions:
// triangle 0 1 2 gives 0-1, 1-2 and 2-0, and needs another triangle with 1-0. The indices must
// already be checked, since they are used on the positions directly.
void checkClosure(const ReadMesh& mesh, const std::string& where, std::vector<std::string>& problems)
{
    std::map<std::pair<int, int>, int> directed;
    for (std::size_t t = 0; t + 2 < mesh.positionIndices.size(); t += 3) {
        const int a = mesh.positionIndices[t], b = mesh.positionIndices[t + 1], c = mesh.positionIndices[t + 2];
        const std::string triangle = where + ": triangle " + std::to_string(t / 3);
        if (a == b || b == c || c == a) {
            problems.push_back(triangle + " repeats a corner");
            continue;
        }
        const Vec3 pa = mesh.positions[a], pb = mesh.positions[b], pc = mesh.positions[c];
        // Half the cross product's length is the triangle's area. The edges still count, because
        // closure is judged by indices and not by shape.
        if (length(cross(pb - pa, pc - pa)) / 2 < kMinTriangleArea)
            problems.push_back(triangle + " has no area");
        ++directed[{a, b}];
        ++directed[{b, c}];
        ++directed[{c, a}];
    }
    for (const auto& [edge, count] : directed) {
        const std::string name = where + ": edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second);
        if (count != 1)
            problems.push_back(name + " runs the same way in " + std::to_string(count) + " triangles");
        else if (directed.find({edge.second, edge.first}) == directed.end())
            problems.push_back(name + " has a triangle on one side only");
    }
}

void checkMesh(const ReadMesh& mesh, const std::string& where, std::vector<std::string>& problems)
{
    if (int(mesh.positions.size()) != mesh.declaredPositions || int(mesh.normals.size()) != mesh.declaredNormals ||
        int(mesh.texCoords.size()) != mesh.declaredTexCoords)
        problems.push_back(where + ": lists shorter than declared");
    if (int(mesh.positionIndices.size()) != 3 * mesh.declaredTriangles || mesh.declaredTriangles == 0)
        problems.push_back(where + ": " + std::to_string(mesh.positionIndices.size() / 3) + " triangles, " +
                           std::to_string(mesh.declaredTriangles) + " declared");
    // checkClosure uses the indices without a range test, so a problem added by these three calls
    // ends the check here. Wrong counts found above do not.
    const std::size_t before = problems.size();
    checkIndices(mesh.positionIndices, mesh.positions, "position", where, problems);
    checkIndices(mesh.normalIndices, mesh.normals, "normal", where, problems);
    checkIndices(mesh.texCoordIndices, mesh.texCoords, "texture-coordinate", where, problems);
    if (problems.size() != before)
        return;
    for (const Vec3& n : mesh.normals)
        if (std::fabs(length(n) - 1) > kUnitTolerance) {
            problems.push_back(where + ": a normal is not of unit length");
            break;
        }
    for (const Vec2& t : mesh.texCoords)
        if (t.x < 0 || t.x > 1 || t.y < 0 || t.y > 1) {
            problems.push_back(where + ": a texture coordinate lies outside the texture");
            break;
        }
    checkClosure(mesh, where, problems);
}

}  // namespace

ReadModel readModelText(const std::string& text) { return Reader().read(text); }

std::vector<std::string> checkModel(const ReadModel& model)
{
    std::vector<std::string> problems = model.errors;
    const auto roots = std::count_if(model.nodes.begin(), model.nodes.end(), [](const ReadNode& n) { return n.depth == 0; });
    if (model.topLevelCount != 1 || roots != 1)
        problems.push_back("the hierarchy needs exactly one top-level node");
    if (model.frameCount < 1)
        problems.push_back("no animation frames");
    std::size_t edges = 0;
    for (const ReadNode& node : model.nodes) {
        const std::string where = "node " + node.name;
        for (int f = 0; f < model.frameCount; ++f) {
            const auto set = node.columnsSet.find(f);
            if (set == node.columnsSet.end() || !(set->second[0] && set->second[1] && set->second[2] && set->second[3])) {
                problems.push_back(where + ": no whole matrix in frame " + std::to_string(f));
                break;
            }
            // at() finds its entry because animationLine creates the flags and the matrix of a
            // frame together.
            if (std::fabs(node.frames.at(f).determinant3()) < 1e-9) {
                problems.push_back(where + ": singular matrix in frame " + std::to_string(f));
                break;
            }
        }
        if (node.mesh.present) {
            checkMesh(node.mesh, where, problems);
            edges += countEdges(node.mesh);
        }
    }
    // The sum runs over all nodes, since the limit holds for the whole model: 2999 edges pass,
    // 3000 are reported.
    if (edges >= kMaxShadowQuads)
        problems.push_back(std::to_string(edges) + " edges: the shadow volume could overflow its quad buffer");
    return problems;
}

// Storing the smaller index first folds both directions of a side into one entry: a closed
// tetrahedron has 12 triangle sides but 6 edges. No positions are read, so indices outside their
// list do no harm here.
std::size_t countEdges(const ReadMesh& mesh)
{
    std::set<std::pair<int, int>> edges;
    for (std::size_t t = 0; t + 2 < mesh.positionIndices.size(); t += 3)
        for (int k = 0; k < 3; ++k) {
            const int a = mesh.positionIndices[t + k], b = mesh.positionIndices[t + (k + 1) % 3];
            if (a != b)
                edges.insert({std::min(a, b), std::max(a, b)});
        }
    return edges.size();
}

Mat4 modelMatrix(const ReadModel& model, int node, int frame)
{
    Mat4 m;
    // Parents are multiplied in on the left while walking up: a hand under an arm under a body
    // gives hand, arm * hand, body * arm * hand. A node without this frame counts as the identity,
    // and node -1 gives the identity.
    for (int n = node; n >= 0; n = model.nodes[n].parent) {
        const auto local = model.nodes[n].frames.find(frame);
        if (local != model.nodes[n].frames.end())
            m = local->second * m;
    }
    return m;
}

// The folder keeps its closing slash, so the name is simply appended: models/lamp.txt and
// art\wood.bmp give models/wood.bmp. A model path without a slash gives the bare name.
std::string texturePathFor(const std::string& modelPath, const std::string& texture)
{
    const std::size_t slash = modelPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : modelPath.substr(0, slash + 1);
    return folder + baseName(texture);
}

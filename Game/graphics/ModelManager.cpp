#include "graphics/ModelManager.h"

#include "core/Log.h"
#include "core/MemManager.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/TextureManager.h"
#include "graphics/Tokenizer.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// "TEXTURE_FILENAME" and the one character that separates it from the name.
constexpr std::size_t TEXTURE_NAME_OFFSET = 17;

// One face corner as the file gives it; ordered position first, then normal,
// then texture coordinate.
struct VertexKey {
    int positionIndex;
    int normalIndex;
    int texCoordIndex;

    bool operator<(const VertexKey& other) const
    {
        return std::tie(positionIndex, normalIndex, texCoordIndex) <
               std::tie(other.positionIndex, other.normalIndex, other.texCoordIndex);
    }
};

// One de-indexed vertex.
struct ModelVertex {
    float position[3];
    float normal[3];
    float texCoord[2];
};

// The local matrix that the animation gives one node in one frame.
struct AnimationEntry {
    Mesh* node;
    float matrix[16];
};

// The current token as a string.
std::string token()
{
    char text[TOKEN_MAX_CHARS + 1];
    copyToken(text, sizeof text);
    return text;
}

// The next token, or the last one again when the line has no more.
std::string next()
{
    nextToken();
    return token();
}

// atoi's reading of text, held to the range of int where atoi would overflow.
int intOf(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int nextInt()
{
    return intOf(next().c_str());
}

float nextReal()
{
    return static_cast<float>(std::atof(next().c_str()));
}

// A count written with one leading letter ("v8"): the int after it.
int nextCount()
{
    const std::string text = next();
    return intOf(text.c_str() + 1);
}

// The digit R of a matrix row keyword "ltmR:", or -1 for any other token.
int matrixColumn(const std::string& t)
{
    if (t.size() == 5 && t.compare(0, 3, "ltm") == 0 && t[3] >= '0' && t[3] <= '3' && t[4] == ':')
        return t[3] - '0';
    return -1;
}

// Reads the row's four reals and writes the first three into column R of the
// column-major matrix; the fourth is read and ignored.
void readColumn(float matrix[16], int column)
{
    for (int k = 0; k < 3; ++k)
        matrix[4 * column + k] = nextReal();
    nextReal();
}

// The part of name after its last "\" or "/"; all of it without either.
std::string baseName(const std::string& name)
{
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The part of path up to and including its last "\" or "/"; empty without.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isBlank(const std::string& text)
{
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The whole file cut into its lines, each at most TOKEN_MAX_CHARS long; false
// when the file cannot be read.
bool readLines(const std::string& path, std::vector<std::string>& lines)
{
    char* text = readWholeFile(path.c_str());
    if (!text)
        return false;
    beginTokenizing(text, "\n\r");
    while (nextToken())
        lines.push_back(token());
    memFree(text);
    return true;
}

template <typename T>
T* allocArray(std::size_t count)
{
    const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);
    return bytes > UINT32_MAX ? nullptr : static_cast<T*>(memAlloc(static_cast<std::uint32_t>(bytes)));
}

// Reads one model file into a Model, line by line. Every handler returns
// false when it refused the file, having logged why.
class ModelFileReader : public Object {
public:
    ModelFileReader(Model* model, const std::string& path) : model(model), path(path) {}

    // Deletes every node tree that does not hang from the model's root: the
    // trees of earlier top-level nodes, or all of them after a refusal.
    ~ModelFileReader() override
    {
        for (Mesh* top : topLevel)
            if (top != model->root)
                Model::deleteMeshTree(top);
    }

    bool read(const std::vector<std::string>& lines)
    {
        for (const std::string& text : lines) {
            std::string line = text;
            if (!readLine(line)) {
                dropTree();
                return false;
            }
        }
        if (!checkEverythingClosed()) {
            dropTree();
            return false;
        }
        return true;
    }

private:
    // Hands the root's tree to the destructor with the others.
    void dropTree() { model->root = nullptr; }

    std::string modelText() const { return "Model [" + path + "]"; }

    bool readLine(std::string& line)
    {
        beginTokenizing(&line[0], nullptr);
        if (!nextToken())
            return true;
        const std::string t = token();

        if (inMaterial)
            return readMaterialLine(line, t);
        if (t == "NUMBER_OF_OBJECTS") {
            nextInt();
            return true;
        }
        if (t == "MATERIAL_LIST") {
            inMaterial = true;
            return true;
        }
        if (t == "HIERARCHY_LIST")
            return openHierarchy();
        if (inHierarchy)
            return readHierarchyLine(t);
        if (t == "ANIMATION_LIST")
            return openAnimation();
        if (inAnimation)
            return readAnimationLine(t);
        if (t == "OBJECT_START")
            return openObject();
        if (!objectNode && (t == "VERTEX" || t == "NORMAL" || t == "OBJECT_END"))
            return refuseOutsideObject(t);
        if (t == "VERTEX") {
            inPositions = true;
            return true;
        }
        if (inPositions) {
            if (positionsLeft > 0) {
                appendReals(positions, 3);
                --positionsLeft;
            } else {
                inPositions = false;
            }
            return true;
        }
        if (t == "NORMAL") {
            inNormals = true;
            return true;
        }
        if (inNormals) {
            if (normalsLeft > 0) {
                appendReals(normals, 3);
                --normalsLeft;
            } else {
                inNormals = false;
                inTexCoords = true;
            }
            return true;
        }
        if (inTexCoords) {
            if (texCoordsLeft > 0) {
                appendReals(texCoords, 2);
                --texCoordsLeft;
            } else {
                inTexCoords = false;
                inTriangles = true;
            }
            return true;
        }
        if (inTriangles) {
            if (t == "OBJECT_END") {
                inTriangles = false;
                return buildObject();
            }
            if (trianglesLeft > 0) {
                --trianglesLeft;
                return readTriangle();
            }
            inTriangles = false;
        }
        return true;
    }

    void appendReals(std::vector<float>& list, int count)
    {
        for (int k = 0; k < count; ++k)
            list.push_back(nextReal());
    }

    // Inside the material list any token of the line may be the keyword.
    bool readMaterialLine(const std::string& line, std::string t)
    {
        for (;;) {
            if (t == "TEXTURE_FILENAME")
                return readTexture(line);
            if (t == "END_MATERIAL_LIST") {
                inMaterial = false;
                return true;
            }
            if (!nextToken())
                return true;
            t = token();
        }
    }

    // The name is the rest of the line after the first "TEXTURE_FILENAME"
    // and one separator, unchanged; only its base name is used, looked up in
    // the model file's own folder.
    bool readTexture(const std::string& line)
    {
        const std::size_t keyword = line.find("TEXTURE_FILENAME");
        if (keyword + TEXTURE_NAME_OFFSET > line.size() || isBlank(line.substr(keyword + TEXTURE_NAME_OFFSET))) {
            LOG_ERROR(modelText() + ": TEXTURE_FILENAME names no file\n");
            return false;
        }
        const std::string file = folderOf(path) + baseName(line.substr(keyword + TEXTURE_NAME_OFFSET));
        TextureManager* textures = TextureManager::getInstance();
        textures->loadTexture(file);
        model->texID = static_cast<int>(textures->getTexture(file));
        return true;
    }

    bool openHierarchy()
    {
        // Nodes made after the animation would have no frame matrices.
        if (animationDone) {
            LOG_ERROR(modelText() + ": HIERARCHY_LIST after the animation list\n");
            return false;
        }
        nextToken();
        const int topLevelCount = nextInt();
        if (topLevelCount != 1)
            LOG_WARNING(modelText() + " has more than one top-leve parent!!!\n");
        inHierarchy = true;
        expectHeader = true;
        return true;
    }

    bool readHierarchyLine(const std::string& t)
    {
        if (t == "END_HIERARCHY_LIST") {
            inHierarchy = false;
            model->numMeshes = static_cast<int>(nodesByName.size());
            return true;
        }
        if (expectHeader)
            return readHeader(t);
        const int column = matrixColumn(t);
        if (column >= 0) {
            readColumn(currentNode->baseMatrix, column);
            expectHeader = column == 3;
        }
        return true;
    }

    // "<depth> x <name>": a new node, the child of the last node one level
    // up. The file lists the nodes depth first, so a node is at most one
    // level deeper than the node before it.
    bool readHeader(const std::string& t)
    {
        const int depth = intOf(t.c_str());
        nextToken();
        const std::string name = next();
        if (nodesByName.count(name)) {
            LOG_ERROR(modelText() + ": mesh/node names are not unique; check node [" + name + "]\n");
            return false;
        }
        if (depth < 0 || depth > previousDepth + 1) {
            LOG_ERROR(modelText() + ": node [" + name + "] at depth " + toString(depth, 10) +
                      " does not follow the node before it at depth " + toString(previousDepth, 10) + "\n");
            return false;
        }
        Mesh* mesh = new Mesh;
        if (!mesh)
            return false;
        mesh->model = model;
        mesh->name = name;
        mesh->index = headersRead++;
        nodesByName[name] = mesh;
        if (depth == 0) {
            topLevel.push_back(mesh);
            model->root = mesh;
        } else {
            mesh->parent = lastAtDepth[depth - 1];
            mesh->parent->children.push_back(mesh);
        }
        lastAtDepth.resize(depth + 1);
        lastAtDepth[depth] = mesh;
        currentNode = mesh;
        previousDepth = depth;
        expectHeader = false;
        return true;
    }

    bool openAnimation()
    {
        // A second list would give every node its matrices again.
        if (animationDone) {
            LOG_ERROR(modelText() + " has more than one ANIMATION_LIST\n");
            return false;
        }
        inAnimation = true;
        return true;
    }

    bool readAnimationLine(const std::string& t)
    {
        if (t == "FRAME") {
            currentFrame = nextInt();
            if (currentFrame < 0 || currentFrame >= MAX_MODEL_FRAMES) {
                LOG_ERROR(modelText() + ": FRAME " + toString(currentFrame, 10) + " is outside 0 to " +
                          toString(MAX_MODEL_FRAMES - 1, 10) + "\n");
                return false;
            }
            return true;
        }
        if (t == "OBJECT") {
            const std::string name = next();
            currentNode = findNode(name, "OBJECT");
            return currentNode != nullptr;
        }
        if (t == "END_ANIMATION_LIST") {
            inAnimation = false;
            return finishAnimation();
        }
        const int column = matrixColumn(t);
        if (column < 0)
            return true;
        if (!currentNode) {
            LOG_ERROR(modelText() + ": animation matrix before any node\n");
            return false;
        }
        auto entry = animation.find({currentFrame, currentNode->index});
        if (entry == animation.end()) {
            entry = animation.insert({{currentFrame, currentNode->index}, AnimationEntry{currentNode, {}}}).first;
            matIdentity4x4(entry->second.matrix);
        }
        readColumn(entry->second.matrix, column);
        return true;
    }

    Mesh* findNode(const std::string& name, const char* keyword) const
    {
        const auto found = nodesByName.find(name);
        if (found != nodesByName.end())
            return found->second;
        LOG_ERROR(modelText() + ": " + keyword + " names no node of the hierarchy [" + name + "]\n");
        return nullptr;
    }

    // Every node gets a local matrix for every frame: the one the animation
    // gives it, or the identity where the animation does not name it.
    bool finishAnimation()
    {
        animationDone = true;
        int frames = 0;
        for (const auto& entry : animation)
            frames = entry.first.first + 1 > frames ? entry.first.first + 1 : frames;
        model->numFrames = frames;
        for (const auto& named : nodesByName) {
            Mesh* node = named.second;
            node->localMatrices = allocArray<float>(16u * frames);
            if (!node->localMatrices)
                return refuseForMemory(node->name);
            for (int f = 0; f < frames; ++f)
                matIdentity4x4(node->localMatrices + 16 * f);
        }
        for (const auto& entry : animation)
            std::memcpy(entry.second.node->localMatrices + 16 * entry.first.first, entry.second.matrix,
                        sizeof entry.second.matrix);
        if (!model->computeFrameMatrices())
            return refuseForMemory(model->root->name);
        return true;
    }

    bool refuseForMemory(const std::string& node)
    {
        LOG_ERROR(modelText() + ": no memory for node [" + node + "]\n");
        return false;
    }

    bool openObject()
    {
        if (objectNode) {
            LOG_ERROR(modelText() + ": object [" + objectNode->name + "] has no OBJECT_END\n");
            return false;
        }
        const std::string name = next();
        currentNode = findNode(name, "OBJECT_START");
        if (!currentNode)
            return false;
        if (!nodesWithObject.insert(currentNode).second) {
            LOG_ERROR(modelText() + ": node [" + name + "] has a second object section\n");
            return false;
        }
        positionsLeft = nextCount();
        normalsLeft = nextCount();
        texCoordsLeft = nextCount();
        trianglesLeft = nextCount();
        objectTriangles = trianglesLeft;
        objectNode = currentNode;
        return true;
    }

    // Geometry belongs to the node that OBJECT_START named; without an open
    // section there is no node to put it in.
    bool refuseOutsideObject(const std::string& keyword)
    {
        LOG_ERROR(modelText() + ": " + keyword + " outside an object section\n");
        return false;
    }

    // "label label i i i n i i i t i i i": three position indices, then the
    // normal indices after "n" and the texture-coordinate indices after "t".
    bool readTriangle()
    {
        nextToken();
        std::vector<int>* list = &positionIndices;
        const std::size_t positionsBefore = positionIndices.size();
        while (nextToken()) {
            const std::string t = token();
            if (t == "n")
                list = &normalIndices;
            else if (t == "t")
                list = &texCoordIndices;
            else
                list->push_back(intOf(t.c_str()));
        }
        if (positionIndices.size() - positionsBefore != 3) {
            LOG_ERROR(modelText() + " is not triangulated!\n");
            return false;
        }
        return true;
    }

    // Every corner must name a position, a normal and a texture coordinate
    // that the object lists.
    bool checkObject() const
    {
        const std::string object = modelText() + ": object [" + objectNode->name + "]";
        const std::int64_t corners = 3 * static_cast<std::int64_t>(objectTriangles);
        if (static_cast<std::int64_t>(positionIndices.size()) != corners) {
            LOG_ERROR(object + " declares " + toString(objectTriangles, 10) + " triangles but lists " +
                      toString(static_cast<unsigned long>(positionIndices.size() / 3), 10) + "\n");
            return false;
        }
        return checkIndices(object, "position", positionIndices, positions.size() / 3) &&
               checkIndices(object, "normal", normalIndices, normals.size() / 3) &&
               checkIndices(object, "texture-coordinate", texCoordIndices, texCoords.size() / 2);
    }

    bool checkIndices(const std::string& object, const char* kind, const std::vector<int>& list,
                      std::size_t available) const
    {
        if (list.size() != positionIndices.size()) {
            LOG_ERROR(object + " has " + toString(static_cast<unsigned long>(list.size()), 10) + " " + kind +
                      " indices for " + toString(static_cast<unsigned long>(positionIndices.size()), 10) +
                      " corners\n");
            return false;
        }
        for (std::size_t c = 0; c < list.size(); ++c) {
            if (list[c] < 0 || static_cast<std::size_t>(list[c]) >= available) {
                LOG_ERROR(object + " corner " + toString(static_cast<unsigned long>(c), 10) + " names " + kind +
                          " " + toString(list[c], 10) + " of " + toString(static_cast<unsigned long>(available), 10) +
                          "\n");
                return false;
            }
        }
        return true;
    }

    // De-indexes the object into the node its section opened, then empties
    // the section for the next one. An object without triangles leaves the
    // node without geometry, like a node that has no section at all.
    bool buildObject()
    {
        if (!checkObject())
            return false;
        if (!positionIndices.empty() && !fillNode(*objectNode))
            return false;
        positions.clear();
        normals.clear();
        texCoords.clear();
        positionIndices.clear();
        normalIndices.clear();
        texCoordIndices.clear();
        inPositions = inNormals = inTexCoords = inTriangles = false;
        objectNode = nullptr;
        return true;
    }

    // One vertex per distinct corner triple, in order of first use, and a
    // topology index per corner that welds the corners sharing a file
    // position; then the node's edges and face normals.
    bool fillNode(Mesh& node)
    {
        const std::size_t corners = positionIndices.size();
        std::map<VertexKey, std::uint32_t> vertexOfKey;
        std::map<int, std::uint32_t> vertexOfPosition;
        std::vector<ModelVertex> vertices;
        std::vector<std::uint32_t> cornerVertex(corners);
        std::vector<std::uint32_t> cornerTopology(corners);
        for (std::size_t c = 0; c < corners; ++c) {
            const VertexKey key = {positionIndices[c], normalIndices[c], texCoordIndices[c]};
            const auto made = vertexOfKey.insert({key, static_cast<std::uint32_t>(vertices.size())});
            if (made.second)
                vertices.push_back(vertexOf(key));
            cornerVertex[c] = made.first->second;
            cornerTopology[c] = vertexOfPosition.insert({key.positionIndex, made.first->second}).first->second;
        }

        node.numIndices = static_cast<std::uint32_t>(corners);
        node.numVertices = static_cast<std::uint32_t>(vertices.size());
        node.indices = allocArray<std::uint32_t>(corners);
        node.topoIndices = allocArray<std::uint32_t>(corners);
        node.positions = allocArray<float>(3 * vertices.size());
        node.normals = allocArray<float>(3 * vertices.size());
        node.texCoords = allocArray<float>(2 * vertices.size());
        if (!node.indices || !node.topoIndices || !node.positions || !node.normals || !node.texCoords)
            return refuseForMemory(node.name);
        std::memcpy(node.indices, cornerVertex.data(), corners * sizeof(std::uint32_t));
        std::memcpy(node.topoIndices, cornerTopology.data(), corners * sizeof(std::uint32_t));
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            std::memcpy(node.positions + 3 * v, vertices[v].position, sizeof vertices[v].position);
            std::memcpy(node.normals + 3 * v, vertices[v].normal, sizeof vertices[v].normal);
            std::memcpy(node.texCoords + 2 * v, vertices[v].texCoord, sizeof vertices[v].texCoord);
        }
        if (!node.buildEdges() || !node.computeFaceNormals())
            return refuseForMemory(node.name);
        return true;
    }

    ModelVertex vertexOf(const VertexKey& key) const
    {
        ModelVertex vertex;
        std::memcpy(vertex.position, &positions[3 * key.positionIndex], sizeof vertex.position);
        std::memcpy(vertex.normal, &normals[3 * key.normalIndex], sizeof vertex.normal);
        std::memcpy(vertex.texCoord, &texCoords[2 * key.texCoordIndex], sizeof vertex.texCoord);
        return vertex;
    }

    // A list or object section still open at the end of the file is cut
    // short: its nodes or geometry would be incomplete.
    bool checkEverythingClosed() const
    {
        const char* open = inMaterial ? "MATERIAL_LIST"
                           : inHierarchy ? "HIERARCHY_LIST"
                           : inAnimation ? "ANIMATION_LIST"
                                         : nullptr;
        if (open) {
            LOG_ERROR(modelText() + " ends inside its " + open + "\n");
            return false;
        }
        if (objectNode) {
            LOG_ERROR(modelText() + ": object [" + objectNode->name + "] has no OBJECT_END\n");
            return false;
        }
        return true;
    }

    Model* const model;
    const std::string& path;

    bool inMaterial = false;
    bool inHierarchy = false;
    bool expectHeader = false;
    bool inAnimation = false;
    bool animationDone = false;
    bool inPositions = false;
    bool inNormals = false;
    bool inTexCoords = false;
    bool inTriangles = false;

    Mesh* currentNode = nullptr;
    // The node of the object section being read; null between sections.
    Mesh* objectNode = nullptr;
    std::set<const Mesh*> nodesWithObject;
    int currentFrame = 0;
    int previousDepth = -1;
    int headersRead = 0;
    std::vector<Mesh*> lastAtDepth;
    std::vector<Mesh*> topLevel;
    std::map<std::string, Mesh*> nodesByName;
    std::map<std::pair<int, int>, AnimationEntry> animation;

    int positionsLeft = 0;
    int normalsLeft = 0;
    int texCoordsLeft = 0;
    int trianglesLeft = 0;
    int objectTriangles = 0;
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<int> positionIndices;
    std::vector<int> normalIndices;
    std::vector<int> texCoordIndices;
};

}  // namespace

ModelManager* ModelManager::instance = nullptr;
int ModelManager::nextModelId = 0;

ModelManager::ModelManager() = default;

ModelManager::~ModelManager()
{
    for (auto& entry : modelsById)
        delete entry.second;
}

ModelManager* ModelManager::getInstance()
{
    if (!instance)
        instance = new ModelManager;
    return instance;
}

void ModelManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void ModelManager::init() {}

int ModelManager::loadModel(const std::string& path, float /*scale*/)
{
    const auto cached = modelsByName.find(path);
    if (cached != modelsByName.end())
        return cached->second->id;

    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        LOG_ERROR("NONEXISTENT MODEL FILE: " + path + "\n");
        return -1;
    }
    Model* model = new Model;
    if (!model)
        return -1;
    model->name = path;
    bool read = false;
    {
        ModelFileReader reader(model, path);
        read = reader.read(lines);
    }
    if (!read) {
        delete model;
        return -1;
    }
    model->id = getNextModelId();
    modelsByName[path] = model;
    modelsById[model->id] = model;
    return model->id;
}

void ModelManager::unloadModel(int id)
{
    const auto found = modelsById.find(id);
    if (found == modelsById.end())
        return;
    Model* model = found->second;
    modelsById.erase(found);
    modelsByName.erase(model->name);
    delete model;
}

void ModelManager::unloadAllModels()
{
    const std::map<int, Model*> models = modelsById;
    for (const auto& entry : models)
        unloadModel(entry.first);
}

Model* ModelManager::getModel(int id) const
{
    const auto found = modelsById.find(id);
    return found == modelsById.end() ? nullptr : found->second;
}

int ModelManager::getNextModelId()
{
    return nextModelId++;
}

// One model file through the reader; a model it accepts then has the shadow
// volume of its first and last frame built for every node, as the renderer
// builds it for an entity that shows the model.
#include "FuzzSupport.h"

#include "entities/Entity.h"
#include "entities/RenderableEntity.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"

#include <cstddef>
#include <cstdint>

namespace {

// The renderer's light and extrusion.
const float LIGHT_POSITION[3] = {50.0f, 100.0f, 75.0f};
constexpr float EXTRUSION = 100.0f;
// An entity turned and moved off the origin, so that the inverse matrices
// have work to do.
const float ENTITY_MATRIX[16] = {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 3, 0, 4, 1};

// Builds the node's quads after those of the nodes before it in tree order;
// returns the number of quads stored so far.
int buildVolumes(Mesh* node, RenderableEntity& entity, int frame, int firstQuad)
{
    node->buildShadowVolume(&entity, frame, ENTITY_MATRIX, LIGHT_POSITION, firstQuad, EXTRUSION);
    int quads = firstQuad + entity.nodeQuadTable[2 * node->index + 1];
    for (Mesh* child : node->children)
        quads = buildVolumes(child, entity, frame, quads);
    return quads;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    muteGameLog();
    fuzzRunTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = writeRunFile("Game/Assets/fuzz.rtg", data, size);
    ModelManager* models = ModelManager::getInstance();
    const int id = models->loadModel(path, 1.0f);
    Model* model = models->getModel(id);
    if (model && model->root && model->numFrames > 0) {
        RenderableEntity* entity = new RenderableEntity(&Entity::Type::TEST);
        entity->setModel(model);
        for (const int frame : {0, model->numFrames - 1})
            buildVolumes(model->root, *entity, frame, 0);
        entity->setModel(nullptr);
        delete entity;
    }
    models->unloadModel(id);
    return 0;
}

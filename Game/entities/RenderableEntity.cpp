/*
 * Keeps an entity's model, its table of shadow quads per mesh and its texture group in step:
 * setModel changes all three together, and the group is worked out from the model on demand. The
 * colour methods copy four floats in and hand them to GL when asked.
 */
#include "entities/RenderableEntity.h"

#include "core/MemManager.h"
#include "entities/EntityManager.h"
#include "graphics/Model.h"

#include <GL/gl.h>

#include <cfloat>
#include <cstdint>
#include <cstring>

namespace {

constexpr int INTS_PER_MESH = 2;

}  // namespace

RenderableEntity::RenderableEntity(const Type* entityType)
    : Entity(entityType), animation(0, 0, FLT_MAX)
{
    renderable = 1;
}

RenderableEntity::~RenderableEntity()
{
    memFree(nodeQuadTable);
}

void RenderableEntity::update()
{
    Entity::update();
    animation.update();
}

unsigned int RenderableEntity::getTextureGroup() const
{
    return model ? static_cast<unsigned int>(model->texID) : 0u;
}

void RenderableEntity::setModel(Model* newModel)
{
    // Read before model is replaced: getTextureGroup looks at the current model, and the manager
    // needs the group the entity is leaving.
    const unsigned int oldGroup = getTextureGroup();
    model = newModel;
    memFree(nodeQuadTable);
    nodeQuadTable = nullptr;
    if (model) {
        const int meshes = model->numMeshes > 0 ? model->numMeshes : 0;
        // Multiplied in 64 bits so that the range test below sees the true size: 10 meshes with
        // 4-byte ints need 10 * 2 * 4 = 80 bytes.
        const std::uint64_t bytes = std::uint64_t(meshes) * INTS_PER_MESH * sizeof(int);
        // A size past the allocator's 32-bit range would wrap to a table too
        // small for the meshes; no table is safer than that.
        if (bytes <= UINT32_MAX)
            nodeQuadTable = static_cast<int*>(memAlloc(static_cast<std::uint32_t>(bytes)));
    }
    EntityManager::getInstance()->changeTextureGroup(this, oldGroup);
}

void RenderableEntity::setRenderingColor(const float rgba[4])
{
    std::memcpy(renderingColor, rgba, sizeof renderingColor);
}

void RenderableEntity::setEmissionColor(const float rgba[4])
{
    std::memcpy(emissionColor, rgba, sizeof emissionColor);
}

void RenderableEntity::applyRenderingColor() const
{
    glColor4fv(renderingColor);
}

void RenderableEntity::applyEmissionColor() const
{
    glMaterialfv(GL_FRONT, GL_EMISSION, emissionColor);
}

// The stencil shadows of Renderer (graphics/Renderer.h): the two counting
// passes, the overlay that darkens what they counted, and the per-level
// capture of the shadow map.
#include "graphics/Renderer.h"

#include "core/BitArray.h"
#include "core/Log.h"
#include "core/MemManager.h"
#include "core/VectorMath.h"
#include "entities/EntityManager.h"
#include "entities/RenderableEntity.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/World.h"

#include <cstdint>
#include <string>

namespace {

// How far, in the model's units per unit of the direction to the light, a
// model's silhouette is pushed away from the light.
constexpr float ENTITY_SHADOW_EXTRUSION = 100.0f;

// A pixel whose stencil count is not zero keeps 60 % of its colour.
constexpr float SHADOW_DARKNESS = 0.4f;

// The eye-space quad of the overlay: at depth 1.5 it reaches far past the
// edges of the 45 degree view.
constexpr float OVERLAY_REACH = 5.0f;
constexpr float OVERLAY_DEPTH = -1.5f;

// The top-down view of the capture: it looks down the y axis from 50 above
// the floor, and depths from -100 to 100 about that eye take in heights from
// -50 to 150.
constexpr double CAPTURE_DEPTH_RANGE = 100.0;
constexpr float CAPTURE_EYE_HEIGHT = 50.0f;
constexpr float CAPTURE_OVERLAY_DEPTH = -0.25f;

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The model of a visible entity whose model has the entity's current frame,
// or null: only such an entity casts a volume. A frame the model lacks would
// read its matrices past their end.
Model* shadowCastingModel(Entity* entity)
{
    if (!entity->isRenderable())
        return nullptr;
    RenderableEntity* renderable = static_cast<RenderableEntity*>(entity);
    Model* model = renderable->getModel();
    if (!renderable->isVisible() || !model || !renderable->nodeQuadTable ||
        !model->hasFrame(renderable->getAnimation()->getCurrentFrame()))
        return nullptr;
    return model;
}

void drawStaticShadow(const World& world)
{
    if (world.getShadowDisplayList() != 0)
        glCallList(world.getShadowDisplayList());
}

// The state of drawing again after an overlay: blending and the stencil test
// off, depth writes on, texturing on, white.
void endOverlay()
{
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_TEXTURE_2D);
    glColor4fv(WHITE);
}

// Colour writes on and every pixel whose stencil count is not zero ready to
// be blended with colour (0, 0, 0, alpha).
void beginOverlay(float alpha)
{
    glFrontFace(GL_CCW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glColor4f(0.0f, 0.0f, 0.0f, alpha);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_NOTEQUAL, 0, ~0u);
}

}  // namespace

void Renderer::beginShadowVolumes() const
{
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glFrontFace(GL_CCW);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
    glEnableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void Renderer::beginShadowVolumesBack() const
{
    glFrontFace(GL_CW);
    glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
}

void Renderer::drawShadowVolumes(const float lightPos[3], bool build)
{
    drawStaticShadow(*World::getInstance());
    if (build) {
        volumeCorners.clear();
        for (const auto& held : EntityManager::getInstance()->getEntities()) {
            Entity* entity = held.second;
            Model* model = shadowCastingModel(entity);
            if (!model)
                continue;
            RenderableEntity* renderable = static_cast<RenderableEntity*>(entity);
            model->currentFrame = renderable->getAnimation()->getCurrentFrame();
            drawEntityShadowVolume(renderable, lightPos);
        }
    }
    // One draw for all entities rather than one per mesh: hundreds of small
    // draws a frame cost the software rasteriser more than transforming
    // the corners here does.
    if (!volumeCorners.empty()) {
        glVertexPointer(3, GL_FLOAT, 0, volumeCorners.data());
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(volumeCorners.size() / 3));
    }
}

void Renderer::drawEntityShadowVolume(RenderableEntity* entity, const float lightPos[3])
{
    float matrix[16];
    entity->getFrame()->getMatrix(matrix, false);
    int nextQuad = 0;
    gatherMeshShadow(entity, entity->getModel()->root, matrix, matrix, lightPos, nextQuad);
}

void Renderer::gatherMeshShadow(RenderableEntity* entity, Mesh* mesh, const float entityMatrix[16],
                                const float parentToWorld[16], const float lightPos[3], int& nextQuad)
{
    if (!mesh)
        return;
    const int frame = entity->getModel()->currentFrame;
    mesh->buildShadowVolume(entity, frame, entityMatrix, lightPos, nextQuad, ENTITY_SHADOW_EXTRUSION,
                            shadowVolumeFloor);
    const int first = entity->nodeQuadTable[2 * mesh->index];
    const int count = entity->nodeQuadTable[2 * mesh->index + 1];
    float nodeToWorld[16];
    matMultiply4x4(parentToWorld, mesh->localMatrices + 16 * frame, nodeToWorld);
    for (int q = first; q < first + count; ++q) {
        for (const float* corner : entity->shadowQuads[q]) {
            for (int i = 0; i < 3; ++i)
                volumeCorners.push_back(nodeToWorld[i] * corner[0] + nodeToWorld[4 + i] * corner[1] +
                                        nodeToWorld[8 + i] * corner[2] + nodeToWorld[12 + i]);
        }
    }
    nextQuad += count;
    for (Mesh* child : mesh->children)
        gatherMeshShadow(entity, child, entityMatrix, nodeToWorld, lightPos, nextQuad);
}

void Renderer::drawShadowOverlay() const
{
    beginOverlay(SHADOW_DARKNESS);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(-OVERLAY_REACH, OVERLAY_REACH, OVERLAY_DEPTH);
    glVertex3f(-OVERLAY_REACH, -OVERLAY_REACH, OVERLAY_DEPTH);
    glVertex3f(OVERLAY_REACH, OVERLAY_REACH, OVERLAY_DEPTH);
    glVertex3f(OVERLAY_REACH, -OVERLAY_REACH, OVERLAY_DEPTH);
    glEnd();
    glPopMatrix();
    endOverlay();
}

void Renderer::computeShadowMap()
{
    World* world = World::getInstance();
    const int width = world->getWidth();
    const int height = world->getHeight();
    const SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    const int screenWidth = video->getWidth();
    const int side = video->getHeight();
    if (width <= 0 || height <= 0 || screenWidth <= 0 || side <= 0) {
        LOG_WARNING("no shadow map computed: the level is " + std::to_string(width) + " x " +
                    std::to_string(height) + " tiles and the screen " + std::to_string(screenWidth) + " x " +
                    std::to_string(side) + " pixels\n");
        return;
    }
    const std::uint32_t pixels = static_cast<std::uint32_t>(side) * static_cast<std::uint32_t>(side);
    unsigned char* stencil = static_cast<unsigned char*>(memAlloc(pixels));
    if (!stencil)
        return;

    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(side);
    const float scaleX = static_cast<float>(side) / static_cast<float>(width);
    const float scaleZ = static_cast<float>(side) / static_cast<float>(height);

    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, static_cast<double>(static_cast<float>(width) * aspect), -static_cast<double>(height), 0.0,
            -CAPTURE_DEPTH_RANGE, CAPTURE_DEPTH_RANGE);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glTranslatef(0.0f, 0.0f, -CAPTURE_EYE_HEIGHT);
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);

    // The floor gives the depth the volumes are counted against.
    glDisable(GL_TEXTURE_2D);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (world->getNumFloorVertices() > 0)
        drawArrays(world->getVertexArray(), world->getFloorNormalArray(), world->getFloorTexCoordArray(),
                   world->getFloorTexture(), world->getNumFloorVertices(), GL_TRIANGLE_STRIP);

    beginShadowVolumes();
    drawStaticShadow(*world);
    beginShadowVolumesBack();
    drawStaticShadow(*world);

    beginOverlay(1.0f);
    glLoadIdentity();
    const float reach = static_cast<float>(side);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex3f(0.0f, 0.0f, CAPTURE_OVERLAY_DEPTH);
    glVertex3f(0.0f, -reach, CAPTURE_OVERLAY_DEPTH);
    glVertex3f(reach, 0.0f, CAPTURE_OVERLAY_DEPTH);
    glVertex3f(reach, -reach, CAPTURE_OVERLAY_DEPTH);
    glEnd();
    endOverlay();

    // Rows of one byte per pixel: with the default alignment of 4 a side
    // that is not a multiple of 4 would write past the buffer.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, side, side, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil);
    glPopClientAttrib();

    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();

    // Map row 0 is the window's top row, world z = 0; the window's rows run
    // from the bottom up.
    BitArray map;
    bitArrayInit(map, pixels / 8);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            bitArraySet(map, y * side + x, stencil[(side - 1 - y) * side + x] != 0);
    memFree(stencil);
    world->setShadowMap(map, scaleX, scaleZ);
}

#include "graphics/Renderer.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "entities/ForceWall.h"
#include "entities/RenderableEntity.h"
#include "graphics/Mesh.h"
#include "graphics/Model.h"
#include "graphics/TextureManager.h"
#include "world/World.h"

#include <cstring>

Renderer* Renderer::instance = nullptr;
float Renderer::wallAlpha = 1.0f;

namespace {

const float LIGHT_AMBIENT[4] = {0.3f, 0.3f, 0.7f, 1.0f};
const float LIGHT_DIFFUSE[4] = {0.3f, 0.3f, 0.7f, 1.0f};
// Kept with the light only: OpenGL is given the light's frame origin.
const float LIGHT_POSITION[4] = {0.07f, 0.7f, 0.7f, 0.2f};
const float LIGHT_ORIGIN[3] = {50.0f, 50.0f, 75.0f};

// Red and alpha below zero take away from what the light gives.
const float START_AMBIENT[4] = {-0.2f, 0.0f, 0.3f, -0.05f};

const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// The fade steps by a tenth a frame and stops once it has passed 0.4 on the
// way down; on the way up, ten tenths in single precision land exactly on 1.
constexpr float WALL_FADE_STEP = 0.1f;
constexpr float WALL_FADE_FLOOR = 0.4f;
constexpr float WALL_OPAQUE = 1.0f;

// In the order they are loaded; drawSkybox names its faces from the list.
const char* const SKY_BACK = "assets\\World Textures\\danight_bk.png";
const char* const SKY_FRONT = "assets\\World Textures\\danight_ft.png";
const char* const SKY_LEFT = "assets\\World Textures\\danight_lf.png";
const char* const SKY_RIGHT = "assets\\World Textures\\danight_rt.png";
const char* const SKY_DOWN = "assets\\World Textures\\danight_dn.png";
const char* const SKY_UP = "assets\\World Textures\\danight_up.png";
const char* const SKY_PICTURES[] = {SKY_BACK, SKY_FRONT, SKY_LEFT, SKY_RIGHT, SKY_DOWN, SKY_UP};

constexpr float SKY_HALF_SIZE = 2.0f;

// One face of the sky cube: the picture and its corners as seen from inside,
// top right, bottom right, bottom left, top left, in units of the half-size.
struct SkyFace {
    const char* picture;
    float corners[4][3];
};

const SkyFace SKY_FACES[] = {
    {SKY_FRONT, {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}}},
    {SKY_LEFT, {{-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}}},
    {SKY_BACK, {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}}},
    {SKY_RIGHT, {{1, 1, 1}, {1, -1, 1}, {1, -1, -1}, {1, 1, -1}}},
    {SKY_DOWN, {{1, -1, -1}, {1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}}},
    {SKY_UP, {{1, 1, 1}, {1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}}},
};
const float SKY_TEX_COORDS[4][2] = {{1, 1}, {1, 0}, {0, 0}, {0, 1}};

void multiplyByFrame(Entity* entity)
{
    float matrix[16];
    entity->getFrame()->getMatrix(matrix, false);
    glMultMatrixf(matrix);
}

}  // namespace

Renderer* Renderer::getInstance()
{
    if (!instance)
        instance = new Renderer();
    return instance;
}

void Renderer::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

Renderer::Renderer() : shadowVolumeFloor(World::SHADOW_VOLUME_FLOOR)
{
    light.set(LIGHT_AMBIENT, LIGHT_DIFFUSE, LIGHT_POSITION, GL_LIGHT0);
    light.enable(true);
    light.getFrame()->setOrigin(LIGHT_ORIGIN);
    std::memcpy(ambient, START_AMBIENT, sizeof ambient);
}

Renderer::~Renderer() = default;

void Renderer::renderFrame(const float lightPos[3])
{
    applyFrameState();
    renderWorld();

    beginShadowVolumes();
    drawShadowVolumes(lightPos, true);
    beginShadowVolumesBack();
    drawShadowVolumes(lightPos, false);
    drawShadowOverlay();

    // What follows the shadows is drawn blended and unlit, from the vertex
    // array that the shadow passes left on: the alien's force wall without
    // culling, the particle effects with it.
    glDisable(GL_CULL_FACE);
    glDisableClientState(GL_COLOR_ARRAY);
    glEnable(GL_BLEND);
    drawForceWalls();
    glColor4fv(WHITE);
    glEnable(GL_CULL_FACE);
    drawParticles();
    glColor4fv(WHITE);
}

void Renderer::drawParticles()
{
    const EntityManager::TypeGroups& groups = EntityManager::getInstance()->getEntitiesByType();
    const auto effects = groups.find(&Entity::Type::PARTICLE);
    if (effects == groups.end())
        return;
    for (const auto& [id, entity] : effects->second)
        static_cast<EntityParticle*>(entity)->draw();
}

void Renderer::drawForceWalls()
{
    if (!theAlien || !theAlien->forceWall)
        return;
    // The head's destructor moves the alien's chain on to the next wall.
    if (theAlien->forceWall->draw())
        delete theAlien->forceWall;
}

void Renderer::applyFrameState() const
{
    glEnable(GL_COLOR_MATERIAL);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glColor4fv(WHITE);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_NORMALIZE);
}

void Renderer::renderWorld()
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_COLOR_MATERIAL);

    float lightMatrix[16];
    light.frame.getMatrix(lightMatrix, false);
    glPushMatrix();
    glMultMatrixf(lightMatrix);
    light.applyPosition();
    glPopMatrix();

    const World* world = World::getInstance();
    if (world->getNumFloorVertices() > 0)
        drawArrays(world->getVertexArray(), world->getFloorNormalArray(), world->getFloorTexCoordArray(),
                   world->getFloorTexture(), world->getNumFloorVertices(), GL_TRIANGLE_STRIP);

    renderEntities();

    // Without an alien to hide, its hidden flag counts as clear.
    fadeWalls(theAlien && theAlien->hiddenFromCamera);
    renderWallsAndRoofs();
}

void Renderer::renderEntities()
{
    for (const auto& group : EntityManager::getInstance()->getEntitiesByTexture()) {
        for (const auto& member : group.second) {
            RenderableEntity* entity = member.second;
            Model* model = entity->getModel();
            if (!entity->isVisible() || !model)
                continue;
            float savedColour[4];
            glGetFloatv(GL_CURRENT_COLOR, savedColour);
            entity->applyRenderingColor();
            // The emission stays set after the entity: what is drawn next,
            // in this frame and the next, glows with it.
            entity->applyEmissionColor();
            glPushMatrix();
            multiplyByFrame(entity);
            model->currentFrame = entity->getAnimation()->getCurrentFrame();
            renderModel(model);
            glPopMatrix();
            glColor4fv(savedColour);
        }
    }
}

void Renderer::renderWallsAndRoofs() const
{
    const World* world = World::getInstance();
    glColor4f(1.0f, 1.0f, 1.0f, wallAlpha);
    if (world->getNumWallVertices() > 0)
        drawTwoSided(world->getWallVertexArray(), world->getWallNormalArray(), world->getWallBackNormalArray(),
                     world->getWallTexCoordArray(), world->getWallTexture(), world->getNumWallVertices());
    if (world->getNumRoofVertices() > 0)
        drawNoCull(world->getRoofVertexArray(), world->getRoofNormalArray(), world->getNumRoofVertices(),
                   world->getRoofTexCoordArray(), world->getRoofTexture(), GL_TRIANGLE_STRIP);
}

void Renderer::fadeWalls(bool alienHidden)
{
    if (alienHidden && wallAlpha > WALL_FADE_FLOOR)
        wallAlpha -= WALL_FADE_STEP;
    else if (!alienHidden && wallAlpha < WALL_OPAQUE)
        wallAlpha += WALL_FADE_STEP;
}

float Renderer::getWallAlpha()
{
    return wallAlpha;
}

void Renderer::renderModel(Model* model)
{
    if (!model->hasFrame(model->currentFrame)) {
        LOG_WARNING("Can't render frame " + toString(model->currentFrame, 10) + " of model [" + model->name +
                    "] numFrames == " + toString(model->numFrames, 10) + "\n");
        return;
    }
    if (model->texID != 0) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(model->texID));
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    drawNode(model, model->root);
}

void Renderer::drawNode(Model* model, Mesh* mesh)
{
    if (!mesh)
        return;
    glPushMatrix();
    glMultMatrixf(mesh->localMatrices + 16 * model->currentFrame);
    if (mesh->numIndices > 0) {
        glVertexPointer(3, GL_FLOAT, 0, mesh->positions);
        glNormalPointer(GL_FLOAT, 0, mesh->normals);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh->numIndices), GL_UNSIGNED_INT, mesh->indices);
    }
    for (Mesh* child : mesh->children)
        drawNode(model, child);
    glPopMatrix();
}

void Renderer::drawArrays(const float* vertices, const float* normals, const float* texCoords, GLuint texture,
                          int count, GLenum mode)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawArrays(mode, 0, count);
}

void Renderer::drawTwoSided(const float* vertices, const float* frontNormals, const float* backNormals,
                            const float* texCoords, GLuint texture, int count)
{
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    drawArrays(vertices, frontNormals, texCoords, texture, count, GL_TRIANGLE_STRIP);
    glCullFace(GL_FRONT);
    drawArrays(vertices, backNormals, texCoords, texture, count, GL_TRIANGLE_STRIP);
    glCullFace(GL_BACK);
}

void Renderer::drawNoCull(const float* vertices, const float* normals, int count, const float* texCoords,
                          GLuint texture, GLenum mode)
{
    glDisable(GL_CULL_FACE);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glNormalPointer(GL_FLOAT, 0, normals);
    glDrawArrays(mode, 0, count);
    glEnable(GL_CULL_FACE);
}

void Renderer::loadSkybox()
{
    TextureManager* textures = TextureManager::getInstance();
    for (const char* picture : SKY_PICTURES) {
        textures->loadTexture(picture);
        // On whatever is bound now: the new texture, or, when the picture
        // was missing, the one bound before.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    }
}

void Renderer::drawSkybox() const
{
    const TextureManager* textures = TextureManager::getInstance();
    // The faces are wound clockwise as seen from inside, so that every
    // picture reads the right way round there; culling would drop them.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    for (const SkyFace& face : SKY_FACES) {
        glBindTexture(GL_TEXTURE_2D, textures->getTexture(face.picture));
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner) {
            glTexCoord2fv(SKY_TEX_COORDS[corner]);
            glVertex3f(face.corners[corner][0] * SKY_HALF_SIZE, face.corners[corner][1] * SKY_HALF_SIZE,
                       face.corners[corner][2] * SKY_HALF_SIZE);
        }
        glEnd();
    }
    glEnable(GL_DEPTH_TEST);
    if (culling)
        glEnable(GL_CULL_FACE);
}

void Renderer::setAmbient(const float rgba[4])
{
    std::memcpy(ambient, rgba, sizeof ambient);
}

void Renderer::getAmbient(float rgba[4]) const
{
    std::memcpy(rgba, ambient, sizeof ambient);
}

#ifndef KAVREL_GRAPHICS_RENDERER_H
#define KAVREL_GRAPHICS_RENDERER_H

/*
  Renderer draws the 3D view of one play frame, under the view transform the
  caller has put on the modelview matrix:

      the textured, lit floor; every visible entity with a model, grouped by
      model texture; the walls (each face lit by its own normal) and the roofs,
      both faded by wallAlpha; then the stencil shadows of the static world
      and of every visible modelled entity, counted with the depth-pass method
      in two passes (front faces add one, back faces take one away) and shown
      by darkening every pixel whose count is not zero to 60 %; then the
      alien's force walls, blended, unlit and not culled; last the effects
      of the effect entities, blended and unlit.

  The shadow volumes end just below the floor: nothing that receives a
  shadow stands lower, so every visible pixel counts as it would with
  volumes at full length, at a fraction of the fill.

  It owns the scene light on GL_LIGHT0, standing at (50, 50, 75), and the
  light-model ambient colour sent every frame. Shadows are cast from the
  point the caller passes to renderFrame, not from the GL light.

  Once per level, computeShadowMap renders the static shadow volumes from
  straight above into the stencil buffer and hands the world a map of one bit
  per pixel of an R x R square (R the screen height), so that World::isShadowed
  can tell the game rules where the shadows lie.

  A model is drawn, and its shadow volume built, only for a current frame
  that the model has (Model::hasFrame); the model pass logs the frames it
  refuses, the shadow passes skip them silently.

  Every operation needs the game's GL context.
*/

#include "core/Object.h"
#include "graphics/Light.h"

#include <GL/gl.h>

#include <vector>

class Mesh;
class Model;
class RenderableEntity;

class Renderer : public Object {
public:
    // Created on the first call, which sets up and enables the scene light;
    // the same renderer ever after.
    static Renderer* getInstance();
    // Deletes the renderer and clears the pointer. wallAlpha keeps its value.
    static void destroyInstance();

    // Draws one frame of play (see above) with shadows cast from lightPos,
    // in world coordinates. Leaves lighting off, culling on with back faces
    // culled and the vertex array on.
    void renderFrame(const float lightPos[3]);

    // The frame state that every frame starts from: colour material tracking
    // ambient and diffuse, the ambient colour, white, alpha blending, 2D
    // texturing with modulate, and light 0, lighting and normalisation on.
    void applyFrameState() const;
    // The lit part of the frame: the light placed, the floor, the entities,
    // one step of the wall fade, the walls and the roofs.
    void renderWorld();
    // Draws model at its current frame, from its root mesh down, under the
    // modelview in force; a frame the model does not have draws nothing and
    // logs a warning.
    void renderModel(Model* model);
    // mesh and its subtree under mesh's local matrix of the model's current
    // frame, which the caller has checked.
    void drawNode(Model* model, Mesh* mesh);
    // One textured draw of count vertices from tightly packed xyz vertices,
    // xyz normals and uv texture coordinates.
    static void drawArrays(const float* vertices, const float* normals, const float* texCoords, GLuint texture,
                           int count, GLenum mode);
    // A triangle strip drawn once per side: back faces culled with
    // frontNormals, then front faces culled with backNormals. Leaves back
    // faces culled.
    static void drawTwoSided(const float* vertices, const float* frontNormals, const float* backNormals,
                             const float* texCoords, GLuint texture, int count);
    // One draw without face culling; texturing is left as it is. Leaves
    // culling on.
    static void drawNoCull(const float* vertices, const float* normals, int count, const float* texCoords,
                           GLuint texture, GLenum mode);

    // The fade of walls and roofs, once a frame: down by 0.1 while the alien
    // is hidden behind them (to just under 0.4 at the least), back up by 0.1
    // while it is not (to exactly 1.0).
    static void fadeWalls(bool alienHidden);
    static float getWallAlpha();

    // The state of the first counting pass: front faces of the volumes that
    // lie in front of the scene's depth add one to the stencil. Colour and
    // depth writes, lighting and texturing off; only the vertex array on.
    void beginShadowVolumes() const;
    // Builds the entity's silhouette quads for its model's current frame
    // (which the caller has checked), mesh by mesh into the entity's own
    // buffer, and adds them in world coordinates to the volumes that both
    // counting passes of the frame draw.
    void drawEntityShadowVolume(RenderableEntity* entity, const float lightPos[3]);
    // The second counting pass: back faces take one away.
    void beginShadowVolumesBack() const;
    // Darkens every pixel whose stencil count is not zero and restores the
    // state of drawing: blending and stencil test off, depth writes on,
    // texturing on, white.
    void drawShadowOverlay() const;
    // Captures the static shadow map of the level the world holds and gives
    // it to World::setShadowMap; the clear colour is left white. A world
    // without tiles, or a screen without a size, gets no map and a warning.
    void computeShadowMap();

    // Where the models' shadow volumes end: by default just below the floor
    // (World::SHADOW_VOLUME_FLOOR), on or above which everything that
    // receives a shadow stands; NO_SHADOW_FLOOR (graphics/Mesh.h) keeps
    // their full length.
    void setShadowVolumeFloor(float height) { shadowVolumeFloor = height; }

    // Loads the six sky pictures with smooth mipmapped filtering.
    void loadSkybox();
    // A cube of half-size 2 around the current origin with the six sky
    // pictures, drawn without depth test or culling, with the texture
    // environment left at GL_DECAL.
    void drawSkybox() const;

    void setAmbient(const float rgba[4]);
    void getAmbient(float rgba[4]) const;

    // The scene light, GL_LIGHT0.
    Light light;
    // The light-model ambient colour; red and alpha start negative.
    float ambient[4];

private:
    Renderer();
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // The entities' pass of renderWorld.
    void renderEntities();
    // Both layers of static geometry, faded by wallAlpha.
    void renderWallsAndRoofs() const;
    // The alien's chain of force walls, deleting its head once it has
    // expired; nothing without an alien or walls.
    static void drawForceWalls();
    // Every effect entity's effect in ascending id order, visible or not.
    static void drawParticles();
    // One counting pass over the static volumes and the volumes of every
    // visible entity whose model has its current frame: built afresh in the
    // first pass, drawn again from volumeCorners in the second.
    void drawShadowVolumes(const float lightPos[3], bool build);
    // The mesh walk of drawEntityShadowVolume: builds the mesh's quads and
    // adds them under parentToWorld times the mesh's local matrix, then
    // does the same for its children.
    void gatherMeshShadow(RenderableEntity* entity, Mesh* mesh, const float entityMatrix[16],
                          const float parentToWorld[16], const float lightPos[3], int& nextQuad);

    // The entities' shadow quads of the frame, four xyz world corners each.
    std::vector<float> volumeCorners;
    float shadowVolumeFloor;

    static Renderer* instance;
    static float wallAlpha;
};

#endif

#ifndef KAVREL_ENTITIES_RENDERABLEENTITY_H
#define KAVREL_ENTITIES_RENDERABLEENTITY_H

/*
  RenderableEntity is the entity that the renderer draws: an Entity with a
  model (owned by the model manager; the entity only points at it), a frame
  range Animation that picks the model's frame, a rendering colour, an
  emission colour, a visibility flag, and the storage for its own
  shadow-volume quads of the current frame, which the model code fills
  (Mesh::buildShadowVolume) and the renderer draws.

  The entity manager files every renderable entity under its model's texture
  id (0 without a model); setModel keeps that filing right. Every class the
  manager builds derives from this one through CollidableEntity.
*/

#include "entities/Animation.h"
#include "entities/Entity.h"

class Model;

// The capacity in quads of every renderable entity's shadow-quad buffer.
// Sized for the game's largest model; the model code stops writing at the
// first quad that would pass it and reports the overflow once.
constexpr int MAX_SHADOW_VOLUME_QUADS = 3000;

class RenderableEntity : public Entity {
public:
    // Visible, colour (1, 1, 1, 1), emission (0, 0, 0, 0), no model, no quad
    // table, and the single frame 0 that never advances.
    explicit RenderableEntity(const Type* entityType);
    // Frees the quad table.
    ~RenderableEntity() override;

    // Entity::update, then the animation's update.
    void update() override;

    // Shows model (null for none): replaces the quad table by one of the
    // model's mesh count pairs (none without a model) and has the entity
    // manager move the entity from the texture group of the old model to
    // that of the new one. Overridden by the alien, which also dresses its
    // decoy.
    virtual void setModel(Model* newModel);
    Model* getModel() const { return model; }
    Animation* getAnimation() { return &animation; }
    const Animation* getAnimation() const { return &animation; }

    // RGBA, copied.
    void setRenderingColor(const float rgba[4]);
    void setEmissionColor(const float rgba[4]);
    const float* getRenderingColor() const { return renderingColor; }
    const float* getEmissionColor() const { return emissionColor; }
    // glColor4fv with the rendering colour.
    void applyRenderingColor() const;
    // The front face's material emission (GL_FRONT, GL_EMISSION).
    void applyEmissionColor() const;

    // The renderer skips an invisible entity.
    bool isVisible() const { return visible != 0; }
    void setVisible(bool shown) { visible = shown ? 1 : 0; }

    // The texture group the entity belongs in: its model's texture id taken
    // as unsigned (a texID of -1 sorts last), or 0 without a model.
    unsigned int getTextureGroup() const;

    // This frame's shadow-volume quads, four xyz corners each, written by the
    // model code and drawn by the renderer.
    float shadowQuads[MAX_SHADOW_VOLUME_QUADS][4][3];
    // One pair per mesh of the model, by the mesh's index: entry 2i is the
    // first quad of mesh i in shadowQuads, entry 2i + 1 its number of quads.
    // On the guarded allocator, not cleared; null without a model.
    int* nodeQuadTable = nullptr;

protected:
    unsigned char visible = 1;
    float renderingColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float emissionColor[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    Model* model = nullptr;
    Animation animation;
};

#endif

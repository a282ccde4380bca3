// Effect entities in the game's GL context: the effect each kind builds, an
// unknown kind, and effects whose target entity leaves the manager.
#include "graphics/DisplayTest.h"

#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "graphics/AuraOfBerzerk.h"
#include "graphics/BeamUp.h"
#include "graphics/Bloodsplat.h"
#include "graphics/Camera.h"
#include "graphics/Weather.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace {

class EntityParticleTest : public DisplayTest {
protected:
    // This body runs before the base class destructor, so the entities and their effects are gone
    // before DisplayTest cleans up. The manager goes before the camera because the effects were
    // given a pointer to it.
    ~EntityParticleTest() override
    {
        EntityManager::destroyInstance();
        Camera::destroyInstance();
    }

    EntityParticle* makeEffectEntity()
    {
        return static_cast<EntityParticle*>(EntityManager::getInstance()->createNewEntity("PARTICLE"));
    }

    Camera* const camera = Camera::getInstance();
};

TEST_F(EntityParticleTest, EachKindBuildsItsEffectAndAnUnknownKindNone)
{
    const int target = EntityManager::getInstance()->createNewEntity("COW")->getID();
    EntityParticle* entity = makeEffectEntity();
    ASSERT_EQ(entity->getType(), &Entity::Type::PARTICLE);
    EXPECT_EQ(entity->getEffect(), nullptr);
    entity->draw();  // nothing to draw

    using Check = bool (*)(const Drawable*);
    // Kind 0 is checked for the exact class, since a dynamic_cast would also accept an effect
    // derived from ParticleWrap.
    const struct {
        int kind;
        Check isItsEffect;
    } cases[] = {
        {0, [](const Drawable* d) { return typeid(*d) == typeid(ParticleWrap); }},
        {1, [](const Drawable* d) { return dynamic_cast<const BeamUp*>(d) != nullptr; }},
        {2, [](const Drawable* d) { return dynamic_cast<const Weather*>(d) != nullptr; }},
        {3, [](const Drawable* d) { return dynamic_cast<const Bloodsplat*>(d) != nullptr; }},
        {4, [](const Drawable* d) { return dynamic_cast<const AuraOfBerzerk*>(d) != nullptr; }},
    };
    for (const auto& c : cases) {
        // One entity takes all the kinds in turn, so each call also has to replace the effect of
        // the one before.
        entity->setParticle(camera, c.kind, target, 40);
        ASSERT_NE(entity->getEffect(), nullptr) << "kind " << c.kind;
        EXPECT_TRUE(c.isItsEffect(entity->getEffect())) << "kind " << c.kind;
        entity->draw();
    }
    entity->setParticle(camera, 0, target, 40);
    EXPECT_EQ(static_cast<ParticleWrap*>(entity->getEffect())->params.numParticles, 40) << "the count serves kind 0";
    entity->setParticle(camera, 1, target, 0);
    const auto* beam = static_cast<BeamUp*>(entity->getEffect());
    // The beam keeps its target as an id, not as a pointer, so a target that has left can be
    // noticed by looking it up.
    EXPECT_EQ(beam->targetId, target);
    EXPECT_EQ(beam->duration, 10.0f);

    // The entity still holds the beam here. An unknown kind must drop it and leave no effect, and
    // drawing must then do nothing.
    entity->setParticle(camera, 7, target, 40);
    EXPECT_EQ(entity->getEffect(), nullptr);
    entity->draw();
}

TEST_F(EntityParticleTest, EffectsWhoseTargetLeavesStopAndTheirEntitiesGoCleanly)
{
    EntityManager* manager = EntityManager::getInstance();
    Entity* cow = manager->createNewEntity("COW");
    const int target = cow->getID();
    EntityParticle* beam = makeEffectEntity();
    beam->setParticle(camera, EntityParticle::BEAM_UP, target, 0);
    EntityParticle* splat = makeEffectEntity();
    splat->setParticle(camera, EntityParticle::BLOODSPLAT, target, 0);
    EntityParticle* aura = makeEffectEntity();
    aura->setParticle(camera, EntityParticle::AURA_OF_BERZERK, target, 0);
    // Drawing once while the cow exists shows that the beam is not complete from the start, so its
    // completion further down comes after the target has gone.
    for (EntityParticle* effect : {beam, splat, aura})
        effect->draw();
    EXPECT_FALSE(static_cast<BeamUp*>(beam->getEffect())->isComplete());

    manager->removeAndDeleteLater(cow);
    // The cow is deleted here, at the flush, not when it is queued. Ids are not reused, so the
    // effects' target id cannot come to mean another entity.
    manager->flushPendingRemovals();
    // Several frames are drawn because the effects must bear a missing target repeatedly, not just
    // in the frame that first notices it.
    for (int frame = 0; frame < 3; ++frame)
        for (EntityParticle* effect : {beam, splat, aura})
            effect->draw();
    EXPECT_TRUE(static_cast<BeamUp*>(beam->getEffect())->isComplete());
    EXPECT_TRUE(static_cast<AuraOfBerzerk*>(aura->getEffect())->isComplete());
    EXPECT_TRUE(static_cast<Bloodsplat*>(splat->getEffect())->burst);

    // The effects go with their entities.
    for (EntityParticle* effect : {beam, splat, aura})
        manager->removeAndDeleteLater(effect);
    manager->flushPendingRemovals();
    // The cow went earlier and the three effect entities go now, so nothing may be left.
    EXPECT_TRUE(manager->getEntities().empty());
}

}  // namespace

// Frame-range animation on the hand-driven clock, and the renderable
// entity's defaults and model filing.
#include "EntitiesFixture.h"

#include "entities/Animation.h"
#include "entities/RenderableEntity.h"
#include "graphics/Model.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

namespace {

TEST(AnimationTest, AdvancesByTheWholeFramesElapsedAndWraps)
{
    // A frame lasts the duration divided by the number of frames, both ends included. For 0 to 9
    // in 1 s that is 0.1 s, so 1160 ms make 11 frames and wrap to 1. For 2 to 5 in 2 s it is 0.5
    // s, so 2100 ms make 4 and come back to 2. An end before the start, or a duration of zero or
    // less, stays on the first frame.
    const struct {
        int start, end;
        float duration;
        unsigned elapsedMs;
        int frame;
    } cases[] = {
        {0, 9, 1.0f, 350, 3},
        {0, 9, 1.0f, 950, 9},
        {0, 9, 1.0f, 1050, 0},
        {0, 9, 1.0f, 1160, 1},
        {2, 5, 2.0f, 1600, 5},
        {2, 5, 2.0f, 2100, 2},
        {4, 2, 1.0f, 5000, 4},
        {0, 9, 0.0f, 100000, 0},
        {0, 9, -3.0f, 100000, 0},
    };
    for (const auto& c : cases) {
        // Built before the clock moves, because the elapsed time counts from here.
        Animation animation(c.start, c.end, c.duration);
        advanceClock(c.elapsedMs);
        animation.update();
        EXPECT_EQ(animation.getCurrentFrame(), c.frame)
            << c.start << ".." << c.end << " over " << c.duration << " s, " << c.elapsedMs << " ms";
    }
}

TEST(AnimationTest, TheFractionOfAFrameLeftOverIsDropped)
{
    Animation animation(0, 9, 1.0f);
    advanceClock(350);
    animation.update();
    ASSERT_EQ(animation.getCurrentFrame(), 3);
    advanceClock(50);
    animation.update();
    EXPECT_EQ(animation.getCurrentFrame(), 3) << "0.05 s carried over would make a whole frame here";
    // The update before this one moved no frame and so left its 50 ms counting. With these 60 they
    // make 110 ms, which is one whole frame.
    advanceClock(60);
    animation.update();
    EXPECT_EQ(animation.getCurrentFrame(), 4);

    // From frame 8, three frames give frame 1.
    animation.setFrames(0, 9, 1.0f);
    animation.reset();
    advanceClock(850);
    animation.update();
    ASSERT_EQ(animation.getCurrentFrame(), 8);
    advanceClock(320);
    animation.update();
    EXPECT_EQ(animation.getCurrentFrame(), 1);
}

TEST(AnimationTest, SetFramesMendsTheRangeAndKeepsTheClock)
{
    Animation animation(0, 0, FLT_MAX);
    // The negative start is raised to 0, which leaves four frames in 2 s, or 0.5 s each.
    animation.setFrames(-5, 3, 2.0f);
    EXPECT_EQ(animation.getStartFrame(), 0);
    EXPECT_EQ(animation.getEndFrame(), 3);
    EXPECT_EQ(animation.getCurrentFrame(), 0);
    EXPECT_FLOAT_EQ(animation.getSecondsPerFrame(), 0.5f);

    // An end below the start is raised to it, which leaves the single frame 4.
    animation.setFrames(4, 2, 1.0f);
    EXPECT_EQ(animation.getStartFrame(), 4);
    EXPECT_EQ(animation.getEndFrame(), 4);
    EXPECT_EQ(animation.getCurrentFrame(), 4);
    // A duration of zero is replaced by the longest one there is, so the time per frame can be
    // divided by and in practice never runs out.
    animation.setDuration(0.0f);
    EXPECT_EQ(animation.getDuration(), FLT_MAX);

    // The frames change 0.55 s after the last advance: the first update
    // spends that time at the new rate.
    Animation late(0, 0, FLT_MAX);
    advanceClock(550);
    late.setFrames(0, 9, 1.0f);
    late.update();
    EXPECT_EQ(late.getCurrentFrame(), 5);
}

TEST(AnimationTest, AHugeNumberOfElapsedFramesStaysInTheRangeAtOnce)
{
    // A frame lasts 2.5e-31 s here, so one second holds about 4e30 of them, far more than an int
    // can count. Stepping through them one by one would never end, and adding them to a frame this
    // close to INT_MAX would overflow.
    Animation animation(INT_MAX - 3, INT_MAX, 1e-30f);
    advanceClock(1000);
    animation.update();
    EXPECT_GE(animation.getCurrentFrame(), INT_MAX - 3);
    EXPECT_LE(animation.getCurrentFrame(), INT_MAX);
}

TEST(RenderableEntityTest, AFreshEntityIsVisibleWhiteAndStill)
{
    RenderableEntity entity(&Entity::Type::COW);
    EXPECT_TRUE(entity.isRenderable());
    EXPECT_TRUE(entity.isVisible());
    EXPECT_EQ(entity.getModel(), nullptr);
    EXPECT_EQ(entity.nodeQuadTable, nullptr);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(entity.getRenderingColor()[i], 1.0f);
        EXPECT_EQ(entity.getEmissionColor()[i], 0.0f);
    }
    // A thousand seconds pass and the default animation still shows frame 0.
    advanceClock(1000000);
    entity.update();
    EXPECT_EQ(entity.getAnimation()->getCurrentFrame(), 0);

    const float red[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    entity.setRenderingColor(red);
    entity.setEmissionColor(red);
    EXPECT_EQ(entity.getRenderingColor()[3], 0.5f);
    EXPECT_EQ(entity.getEmissionColor()[0], 1.0f);
    entity.setVisible(false);
    EXPECT_FALSE(entity.isVisible());
}

using RenderableModelTest = EntitiesTest;

TEST_F(RenderableModelTest, SetModelSizesTheQuadTableAndMovesTheTextureGroup)
{
    Model crate;
    crate.texID = 7;
    crate.numMeshes = 5;
    Model bare;
    bare.numMeshes = 2;  // texID -1: no texture named
    auto* entity = static_cast<RenderableEntity*>(manager->createNewEntity("COW"));
    const int id = entity->getID();
    // Held by reference, so that the checks below see each change to the groups.
    const auto& groups = manager->getEntitiesByTexture();
    // An entity without a model is filed under texture 0.
    ASSERT_TRUE(groups.count(0u) && groups.at(0u).count(id));

    entity->setModel(&crate);
    EXPECT_EQ(entity->getModel(), &crate);
    ASSERT_NE(entity->nodeQuadTable, nullptr);
    // The group disappears once its last entity has left, instead of staying behind empty.
    EXPECT_EQ(groups.count(0u), 0u);
    EXPECT_EQ(groups.at(7u).at(id), entity);

    entity->setModel(&bare);
    EXPECT_EQ(groups.count(7u), 0u);
    EXPECT_EQ(groups.rbegin()->first, 0xFFFFFFFFu) << "a texID of -1 sorts last";
    EXPECT_EQ(groups.rbegin()->second.at(id), entity);

    // Both pairs of the two meshes fit the table: the allocator reports an
    // overrun when the table is freed.
    for (int i = 0; i < 4; ++i)
        entity->nodeQuadTable[i] = i;
    // The models live in this test while the entity belongs to the manager, so it must let go of
    // them before they end.
    const std::string log = logOf([&] { entity->setModel(nullptr); });
    EXPECT_EQ(log, "");
    EXPECT_EQ(entity->nodeQuadTable, nullptr);
    EXPECT_EQ(groups.at(0u).at(id), entity);

    // An entity the manager does not hold is filed nowhere.
    RenderableEntity loose(&Entity::Type::COW);
    // Taking the id of an entity that is filed shows that the manager does not go by the id alone,
    // or this would move the other entity's entry.
    loose.setID(id);
    loose.setModel(&crate);
    EXPECT_EQ(groups.count(7u), 0u);
    EXPECT_EQ(groups.at(0u).at(id), entity);
}

}  // namespace

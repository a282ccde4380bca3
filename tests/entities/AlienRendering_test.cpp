// What the renderer does with the alien in the game's GL context: draws its
// force walls and drops the expired head of the chain, and fades walls and
// roofs while the alien is hidden from the camera.
#include "graphics/DisplayTest.h"

#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/ForceWall.h"
#include "graphics/Renderer.h"
#include "sound/SoundManager.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>

#include <gtest/gtest.h>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};

class AlienRenderingTest : public DisplayTest {
protected:
    AlienRenderingTest()
    {
        alien = static_cast<Alien*>(EntityManager::getInstance()->createNewEntity("ALIEN"));
        theAlien = alien;
    }

    ~AlienRenderingTest() override
    {
        ForceWall::wallTime = 10;
        EntityManager::destroyInstance();
        Renderer::destroyInstance();
        SoundManager::destroyInstance();
    }

    // One frame looking from (0, 1, 5) at (0, 1, 0).
    static void renderFrame()
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glLoadIdentity();
        gluLookAt(0.0, 1.0, 5.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
        Renderer::getInstance()->renderFrame(LIGHT);
    }

    Alien* alien = nullptr;
};

TEST_F(AlienRenderingTest, TheForceWallIsDrawnUntilItExpiresAndThenLeavesTheChain)
{
    renderFrame();
    const Pixel sky = backBufferPixel(400, 300);

    // Across the view at z = 0, from x = -2 to 2, two units high.
    alien->forceWall = new ForceWall(&alien->forceWall);
    alien->forceWall->startWall(-2.0f, 0.0f);
    alien->forceWall->extendWall(2.0f, 0.0f);
    alien->forceWall->stopWall();
    renderFrame();
    const Pixel wall = backBufferPixel(400, 300);
    EXPECT_GT(wall.r, 150) << "red over the clear colour " << sky << ": " << wall;
    EXPECT_LT(wall.b, sky.b) << wall;
    ASSERT_NE(alien->forceWall, nullptr);

    ForceWall::wallTime = 0;
    SDL_Delay(20);
    renderFrame();
    EXPECT_EQ(alien->forceWall, nullptr);
    renderFrame();
    EXPECT_EQ(backBufferPixel(400, 300), sky);
}

TEST_F(AlienRenderingTest, WallsFadeWhileTheAlienIsHiddenAndComeBackWhenItIsNot)
{
    alien->hiddenFromCamera = 1;
    const float down[] = {0.9f, 0.8f, 0.7f};
    for (const float alpha : down) {
        renderFrame();
        EXPECT_NEAR(Renderer::getWallAlpha(), alpha, 1e-5f);
    }
    alien->hiddenFromCamera = 0;
    renderFrame();
    EXPECT_NEAR(Renderer::getWallAlpha(), 0.8f, 1e-5f);

    // Without an alien the flag counts as clear.
    alien->hiddenFromCamera = 1;
    theAlien = nullptr;
    renderFrame();
    renderFrame();
    EXPECT_FLOAT_EQ(Renderer::getWallAlpha(), 1.0f);
}

}  // namespace

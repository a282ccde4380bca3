// The credits read their input from pushed SDL events and present their
// frames through the watched buffer swap.
#include "game/CreditsIntro.h"

#include "PresentedFrames.h"
#include "game/Game.h"
#include "graphics/DisplayTest.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace {

const char* const SCENE_PICTURES[] = {"Assets/Light.png",   "Assets/agent01.png", "Assets/agent02.png",
                                      "Assets/agent03.png", "Assets/agent04.png", "Assets/agent05.png",
                                      "Assets/group.png"};

void pushKeyDown(SDLKey key)
{
    SDL_Event event = {};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    SDL_PushEvent(&event);
}

void pushMouseClick()
{
    SDL_Event event = {};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = SDL_PRESSED;
    event.button.x = 400;
    event.button.y = 300;
    SDL_PushEvent(&event);
}

void pushJoystickButton()
{
    SDL_Event event = {};
    event.type = SDL_JOYBUTTONDOWN;
    event.jbutton.type = SDL_JOYBUTTONDOWN;
    event.jbutton.button = 0;
    event.jbutton.state = SDL_PRESSED;
    SDL_PushEvent(&event);
}

class CreditsIntroTest : public DisplayTest {
protected:
    CreditsIntroTest()
    {
        presentedFrames().clear();
        for (const char* picture : SCENE_PICTURES)
            writePicture(tree, picture, 8, 8, Rgba{200, 200, 200, 255});
        SDL_Events::getInstance();
    }
    ~CreditsIntroTest() override
    {
        afterPresent() = nullptr;
        SDL_Events::destroyInstance();
        SDL_InputManager::destroyInstance();
    }
};

// Clicks and joystick buttons leave the credits running; a key ends them
// after the frame in which it came, and every frame is presented.
TEST_F(CreditsIntroTest, OnlyAKeyEndsTheCredits)
{
    CreditsIntro intro;
    pushMouseClick();
    EXPECT_FALSE(intro.playFrame()) << "a click";
    pushJoystickButton();
    EXPECT_FALSE(intro.playFrame()) << "a joystick button";
    EXPECT_FALSE(intro.playFrame()) << "nothing";
    pushKeyDown(SDLK_a);
    EXPECT_TRUE(intro.playFrame()) << "a key";
    EXPECT_EQ(presentedFrames().size(), 4u);
}

// The intro runs until the frame after a key: a click between frames does not
// end it. It ends in the menus with its pictures unloaded (a picture it only
// borrowed stays), lighting off and the modelview back at the identity.
TEST_F(CreditsIntroTest, PlayIntroLeadsToTheMenusAndCleansUp)
{
    writePicture(tree, "Assets/brick04.jpg", 8, 8, Rgba{90, 40, 40, 255});
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture("Assets/brick04.jpg");
    Game* game = Game::getInstance();
    game->setState(Game::INTRO);
    afterPresent() = [](std::size_t presented) {
        if (presented == 1)
            pushMouseClick();
        else if (presented == 2)
            pushKeyDown(SDLK_SPACE);
    };

    game->playIntro();

    EXPECT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(presentedFrames().size(), 3u);
    for (const char* picture : SCENE_PICTURES)
        EXPECT_EQ(textures->getTexture(picture), 0u) << picture;
    EXPECT_NE(textures->getTexture("Assets/brick04.jpg"), 0u);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    GLfloat modelview[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0f : 0.0f) << "element " << i;
}

// The scene draws something over the black it clears to: the cube and the
// group picture sit in the middle of the screen.
TEST_F(CreditsIntroTest, TheSceneFillsTheMiddleOfTheScreen)
{
    CreditsIntro intro;
    intro.playFrame();
    ASSERT_EQ(presentedFrames().size(), 1u);
    const Pixel middle = presentedFrames()[0].at(400, 300);
    EXPECT_FALSE(middle == (Pixel{0, 0, 0})) << middle;
}

}  // namespace

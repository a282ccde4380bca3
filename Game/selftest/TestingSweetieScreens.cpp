// The battery's tests of what the player sees and touches: the load screen,
// the statistics page, the menus, the console, a key binding and the credits
// scene as a slide viewer. All but the key binding run until Escape.
#include "selftest/TestingSweetie.h"

#include "game/CreditsScene.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "game/MenuManager.h"
#include "game/OutroScreen.h"
#include "game/Rubics.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int KEY_END = SDLK_END;

// One page frame's input: the one-frame states cleared, then the queue.
void pollInput()
{
    SDL_InputManager::getInstance()->beginFrame();
    SDL_Events::getInstance()->poll();
}

bool keyHeld(int key)
{
    return SDL_InputManager::getInstance()->keyState[key] != 0;
}

// The state of the slide viewer, kept from one run of testRubics to the
// next; the credits scene draws its frames.
namespace slides {

constexpr int NAME_LENGTH = 256;

int slideNumber = 0;
GLuint slideTexture = 0;
int slideShown = 0;
bool rightLatch = false;
bool leftLatch = false;
char rightName[NAME_LENGTH];
char leftName[NAME_LENGTH];

const char* const LIGHT_FILE = "../Game/Assets/Light.png";
const char* const GROUP_FILE = "../Game/Assets/group.png";
const char* const PORTRAIT_FILES[CreditsScene::PORTRAIT_COUNT] = {
    "../Game/Assets/trebb.png", "../Game/Assets/mirvosh.png", "../Game/Assets/pazdrel.png", "../Game/Assets/orlu.png",
    "../Game/Assets/vennick.png"};
const char* const PANEL_FILE = "../Game/Assets/brick04.jpg";
const char* const SLIDE_PATTERN = "../Game/Assets/slide%d.png";

// The cube's movements, as the credits play them.
constexpr int MOVE_INTERVAL = 100;
constexpr float EXPLODE_STEP = 0.3f;
constexpr float EXPLODE_SHOWN = 30.0f;
constexpr float SPIN_DRIFT = 0.0007f;
constexpr int NO_TWIST = -1;
const int TWISTS[9] = {Rubics::LEFT_TURN_TOO, Rubics::RIGHT_TURN, Rubics::RIGHT_TURN_TOO,
                       Rubics::LEFT_TURN,     Rubics::TOP_TURN,   Rubics::TOP_TURN_BACK,
                       Rubics::BOTTOM_TURN,   NO_TWIST,           Rubics::BOTTOM_TURN_BACK};
// The cube's spin when a new slide comes in: degrees about x, y and z.
const float SLIDE_SPIN[3] = {11.0f, 15.0f, 180.0f};

// The scene is made at the first run and kept for the later ones, so that
// its ring keeps turning from one run to the next; every run fills its rays
// and panels anew, as the credits do.
CreditsScene& keptScene()
{
    static CreditsScene scene;
    return scene;
}

CreditsScene& refilledScene()
{
    CreditsScene& scene = keptScene();
    scene.fillRaysAndPanels();
    return scene;
}

struct Scene {
    CreditsScene& scene = refilledScene();
    CreditsScene::Pictures pictures;
    Rubics cube;
    float spin[3] = {0.0f, 0.0f, 0.0f};
    int moveTimer = 0;
};

float randomDrift(float scale)
{
    return (std::rand() % 5000) * scale;
}

GLuint loadPicture(const char* file)
{
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture(file);
    return textures->getTexture(file);
}

// In the order the credits load them; the panels' bricks are only looked up.
CreditsScene::Pictures loadPictures()
{
    CreditsScene::Pictures loaded{};
    loaded.light = loadPicture(LIGHT_FILE);
    loaded.portraits[0] = loadPicture(PORTRAIT_FILES[0]);
    loaded.group = loadPicture(GROUP_FILE);
    for (int i = 1; i < CreditsScene::PORTRAIT_COUNT; ++i)
        loaded.portraits[i] = loadPicture(PORTRAIT_FILES[i]);
    loaded.panel = TextureManager::getInstance()->getTexture(PANEL_FILE);
    return loaded;
}

void requestRandomMove(Rubics& cube)
{
    const int twist = TWISTS[std::rand() % 9];
    if (twist != NO_TWIST)
        cube.setNextMove(twist);
}

void shrinkExplode(Rubics& cube)
{
    if (cube.explode >= 0.0f)
        cube.explode -= EXPLODE_STEP;
}

void changeSlide(Scene& scene, char* name, int step)
{
    slideNumber += step;
    std::snprintf(name, NAME_LENGTH, SLIDE_PATTERN, slideNumber);
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture(name);
    slideTexture = textures->getTexture(name);

    shrinkExplode(scene.cube);
    scene.cube.texture = slideTexture;
    slideShown = 0;
    for (int i = 0; i < 3; ++i)
        scene.spin[i] = SLIDE_SPIN[i];
}

// One arrow key: a new slide on the frame it goes down, nothing more until
// it is released.
void handleArrow(Scene& scene, int key, bool& latch, char* name, int step)
{
    if (!keyHeld(key)) {
        latch = false;
        return;
    }
    if (!latch) {
        changeSlide(scene, name, step);
        latch = true;
    }
}

void steerCube(Scene& scene)
{
    Rubics& cube = scene.cube;
    if (slideNumber == 0) {
        if (scene.moveTimer < MOVE_INTERVAL) {
            ++scene.moveTimer;
            shrinkExplode(cube);
            scene.spin[0] -= randomDrift(SPIN_DRIFT);
            scene.spin[1] += randomDrift(SPIN_DRIFT);
            scene.spin[2] -= randomDrift(SPIN_DRIFT);
        } else {
            requestRandomMove(cube);
            scene.moveTimer = 0;
        }
        return;
    }
    requestRandomMove(cube);
    if (slideShown == 1 || cube.explode <= 0.0f) {
        slideShown = 1;
        if (cube.explode < EXPLODE_SHOWN)
            cube.explode += EXPLODE_STEP;
    } else {
        shrinkExplode(cube);
    }
}

void playFrame(Scene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    pollInput();
    handleArrow(scene, SDLK_RIGHT, rightLatch, rightName, 1);
    handleArrow(scene, SDLK_LEFT, leftLatch, leftName, -1);
    steerCube(scene);

    // The cube carries the slide once it has been shown; until then it is
    // drawn untextured.
    scene.scene.draw(scene.pictures, scene.cube, scene.spin, slideTexture, slideShown != 0, slideNumber == 0);
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    SDL_GL_SwapBuffers();
}

}  // namespace slides

}  // namespace

void TestingSweetie::testLoadScreen()
{
    SDL_VideoWrapper::getInstance();
    TextureManager::getInstance();
    LoadScreen* page = LoadScreen::getInstance();
    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    input->initJoystick();
    reinitialiseVideo();

    page->init(144.0f, 150.0f, 512.0f, 128.0f, "Assets\\World Textures\\loadscreen_loadbar.png",
               "Assets\\World Textures\\loadscreen_loadnub.png", "Assets\\World Textures\\loadscreen_objectives.png",
               "Assets\\World Textures\\loadscreen_logo.png", "Assets\\World Textures\\loadscreen_background.png",
               "Loading Level 01", 0.0f);

    // Half a percent a frame while an arrow is held.
    while (!keyHeld(SDLK_ESCAPE)) {
        pollInput();
        if (keyHeld(SDLK_RIGHT))
            page->update(0.5f, nullptr);
        if (keyHeld(SDLK_LEFT))
            page->update(-0.5f, nullptr);
        page->draw();
    }

    SDL_InputManager::destroyInstance();
    SDL_Events::destroyInstance();
    LoadScreen::destroyInstance();
    TextureManager::getInstance()->unloadAllTextures();
    SDL_VideoWrapper::destroyInstance();
}

void TestingSweetie::testOutroScreen()
{
    SDL_VideoWrapper::getInstance();
    TextureManager::getInstance();
    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    input->initJoystick();
    reinitialiseVideo();

    OutroScreen page;
    page.init();
    while (!keyHeld(SDLK_ESCAPE)) {
        pollInput();
        page.draw();
    }

    SDL_InputManager::destroyInstance();
    SDL_Events::destroyInstance();
    TextureManager::getInstance()->unloadAllTextures();
    SDL_VideoWrapper::destroyInstance();
}

void TestingSweetie::testMenuManager()
{
    MenuManager* menus = MenuManager::getInstance();
    Game* game = Game::getInstance();
    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    TextureManager::getInstance();
    SDL_VideoWrapper::getInstance();
    setupTestEnvironment();
    menus->loadTextures();
    menus->setScreen(MenuManager::MAIN);
    input->initJoystick();

    std::printf("Press Esc to skip test\n");
    std::printf("Press Number Keys to switch between menus\n");
    game->setState(Game::MENU);

    // The digits 4 and 5 open the controls and the video screens, in that
    // order. A digit held with Escape keeps the test going: setScreen puts
    // the state back to MENU.
    struct DigitScreen {
        int key;
        int screen;
    };
    const DigitScreen digits[] = {{SDLK_1, MenuManager::MAIN},
                                  {SDLK_2, MenuManager::OPTIONS},
                                  {SDLK_3, MenuManager::SOUND},
                                  {SDLK_4, MenuManager::CONTROLS},
                                  {SDLK_5, MenuManager::VIDEO}};
    while (game->getState() != Game::QUIT) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (keyHeld(SDLK_ESCAPE))
            game->setState(Game::QUIT);
        for (const DigitScreen& digit : digits) {
            if (keyHeld(digit.key))
                menus->setScreen(digit.screen);
        }
        pollInput();
        menus->draw();
        SDL_GL_SwapBuffers();
    }

    MenuManager::destroyInstance();
    glEnable(GL_TEXTURE_2D);
}

void TestingSweetie::testLua()
{
    Game* game = Game::getInstance();
    SDL_Events::getInstance();
    setupTestEnvironment();
    SDL_InputManager::getInstance();
    // True at the start, so that a combination already held does nothing
    // until it is released.
    bool comboLatch = true;
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    std::printf("testLua(): PRESS ESCAPE TO SKIP...\n");

    while (game->getState() != Game::QUIT) {
        pollInput();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (keyHeld(SDLK_ESCAPE))
            game->setState(Game::QUIT);

        if (keyHeld(SDLK_BACKQUOTE) && keyHeld(SDLK_LCTRL)) {
            if (!comboLatch) {
                if (CON_isVisible(console))
                    CON_Hide(console);
                else
                    CON_Show(console);
            }
            comboLatch = true;
        } else {
            comboLatch = false;
        }

        glDisable(GL_LIGHTING);
        CON_DrawConsole(console);
        glEnable(GL_LIGHTING);
        SDL_GL_SwapBuffers();
    }
    std::printf("testLua()... done.\n");
}

void TestingSweetie::testInputManager()
{
    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    input->initJoystick();
    // The End key becomes the keyboard binding of the probe action.
    input->bind(KEY_END, 5, SDL_InputManager::KEY_BINDING);
    input->beginFrame();
}

void TestingSweetie::testRubics()
{
    using namespace slides;
    SDL_VideoWrapper::getInstance();
    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    TextureManager::getInstance();
    reinitialiseVideo();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    {
        Scene scene;
        scene.pictures = loadPictures();
        CreditsScene::setUpState();
        input->initJoystick();
        scene.cube.setNextMove(Rubics::TOP_TURN);

        while (!keyHeld(SDLK_ESCAPE))
            playFrame(scene);

        SDL_VideoWrapper::destroyInstance();
    }
}

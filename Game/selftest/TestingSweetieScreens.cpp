// The battery's tests of what the player sees and touches: the load screen,
// the statistics page, the menus, the console, a key binding and the credits
// scene as a slide viewer. All but the key binding run until Escape.
#include "selftest/TestingSweetie.h"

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
// next, and its copy of the credits scene.
namespace slides {

constexpr int RAY_COUNT = 32;
constexpr int PANEL_COUNT = 32;
constexpr int NAME_LENGTH = 256;

struct Ray {
    float angles[3];
    float height;
};

struct Panel {
    float angle;
    float height;
};

int slideNumber = 0;
GLuint slideTexture = 0;
int slideShown = 0;
bool rightLatch = false;
bool leftLatch = false;
char rightName[NAME_LENGTH];
char leftName[NAME_LENGTH];
Ray rays[RAY_COUNT];
Panel panels[PANEL_COUNT];
float ringAngle = 0.0f;

const char* const LIGHT_FILE = "../Game/Assets/Light.png";
const char* const GROUP_FILE = "../Game/Assets/group.png";
const char* const PORTRAIT_FILES[5] = {"../Game/Assets/trebb.png", "../Game/Assets/mirvosh.png",
                                       "../Game/Assets/pazdrel.png", "../Game/Assets/orlu.png",
                                       "../Game/Assets/vennick.png"};
const char* const PANEL_FILE = "../Game/Assets/brick04.jpg";
const char* const SLIDE_PATTERN = "../Game/Assets/slide%d.png";

// The scene's geometry, colours and per-frame movements, as the credits
// play them.
constexpr float VIEW_DISTANCE = 120.0f;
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

constexpr float PANEL_DEPTH = 150.0f;
constexpr float PANEL_TOP = 150.0f;
constexpr float PANEL_RISE = 0.007f;
constexpr float PANEL_TURN = 0.00003f;
constexpr float RING_STEP = 0.7f;
constexpr float PORTRAIT_STEP = 72.0f;
constexpr float RING_RADIUS = 50.0f;
constexpr float PORTRAIT_HALF_SIZE = 30.0f;
constexpr float GROUP_HALF_SIZE = 15.0f;
constexpr float RAY_DRIFT = 0.0007f;
constexpr float RAY_LOW_SLOPE = 0.01f;
constexpr float RAY_HIGH_SLOPE = 0.015f;

struct Textures {
    GLuint light;
    GLuint portraits[5];
    GLuint group;
    GLuint panel;
};

struct Scene {
    Rubics cube;
    Textures textures;
    float spin[3] = {0.0f, 0.0f, 0.0f};
    int moveTimer = 0;
};

float randomTenth()
{
    return (std::rand() % 10000) * 0.1f;
}

float randomDrift(float scale)
{
    return (std::rand() % 5000) * scale;
}

void fillRaysAndPanels()
{
    for (Ray& ray : rays) {
        for (float& angle : ray.angles)
            angle = randomTenth();
        ray.height = randomTenth();
    }
    for (Panel& panel : panels) {
        panel.angle = randomTenth();
        panel.height = randomTenth();
    }
}

GLuint loadPicture(const char* file)
{
    TextureManager* textures = TextureManager::getInstance();
    textures->loadTexture(file);
    return textures->getTexture(file);
}

// In the order the credits load them; the panels' bricks are only looked up.
Textures loadTextures()
{
    Textures loaded{};
    loaded.light = loadPicture(LIGHT_FILE);
    loaded.portraits[0] = loadPicture(PORTRAIT_FILES[0]);
    loaded.group = loadPicture(GROUP_FILE);
    for (int i = 1; i < 5; ++i)
        loaded.portraits[i] = loadPicture(PORTRAIT_FILES[i]);
    loaded.panel = TextureManager::getInstance()->getTexture(PANEL_FILE);
    return loaded;
}

void setUpSceneState()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 0.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 0.0f};
    const GLfloat position[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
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

void drawFlatQuad(float left, float bottom, float right, float top, float depth, bool mirrored = false)
{
    const float sLeft = mirrored ? 1.0f : 0.0f;
    const float sRight = 1.0f - sLeft;
    glBegin(GL_QUADS);
    glTexCoord2f(sLeft, 0.0f);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(sRight, 0.0f);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(sRight, 1.0f);
    glVertex3f(right, top, depth);
    glTexCoord2f(sLeft, 1.0f);
    glVertex3f(left, top, depth);
    glEnd();
}

void drawPanels(GLuint texture)
{
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, RING_RADIUS);
    for (Panel& panel : panels) {
        glPushMatrix();
        glRotatef(panel.angle, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, panel.height, -PANEL_DEPTH);
        panel.height += randomDrift(PANEL_RISE);
        panel.angle += randomDrift(PANEL_TURN);
        if (panel.height > PANEL_TOP) {
            panel.height = -PANEL_TOP;
            panel.angle = static_cast<float>(std::rand() % 5000);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(0.2f, 0.09f, 0.09f, 0.4f);
        drawFlatQuad(-100.0f, -200.0f, 100.0f, 200.0f, 0.0f);
        glPopMatrix();
    }
    glPopMatrix();
}

// Only the far side of the ring shows, through the portraits' backs.
void drawPortraits(const GLuint (&portraits)[5])
{
    ringAngle += RING_STEP;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glRotatef(ringAngle, 0.0f, 1.0f, 0.0f);
    glCullFace(GL_FRONT);
    for (const GLuint portrait : portraits) {
        glBindTexture(GL_TEXTURE_2D, portrait);
        glRotatef(PORTRAIT_STEP, 0.0f, 1.0f, 0.0f);
        drawFlatQuad(-PORTRAIT_HALF_SIZE, -PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, RING_RADIUS,
                     true);
    }
    glCullFace(GL_BACK);
    glPopMatrix();
}

// The cube carries the slide once it has been shown; until then it is drawn
// untextured.
void drawCube(Scene& scene)
{
    glBindTexture(GL_TEXTURE_2D, slideTexture);
    if (slideShown == 0)
        glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotatef(scene.spin[0], 1.0f, 0.0f, 0.0f);
    glRotatef(scene.spin[1], 0.0f, 1.0f, 0.0f);
    glRotatef(scene.spin[2], 0.0f, 0.0f, 1.0f);
    scene.cube.draw();
    glPopMatrix();
    glEnable(GL_TEXTURE_2D);
}

void drawRays(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (Ray& ray : rays) {
        glPushMatrix();
        glRotatef(ray.angles[0], 1.0f, 0.0f, 0.0f);
        glRotatef(ray.angles[1], 0.0f, 1.0f, 0.0f);
        glRotatef(ray.angles[2], 0.0f, 0.0f, 1.0f);
        for (float& angle : ray.angles)
            angle -= randomDrift(RAY_DRIFT);
        const float spread = ray.angles[0];
        glBegin(GL_TRIANGLES);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        glVertex3f(0.0f, ray.height * RAY_LOW_SLOPE, -spread);
        glVertex3f(0.0f, ray.height * RAY_HIGH_SLOPE, spread);
        glEnd();
        glPopMatrix();
    }
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void drawGroup(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(0.1f, 1.0f, 1.0f, 0.5f);
    drawFlatQuad(-GROUP_HALF_SIZE, -GROUP_HALF_SIZE, GROUP_HALF_SIZE, GROUP_HALF_SIZE, RING_RADIUS);
}

void playFrame(Scene& scene)
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glPushMatrix();
    pollInput();
    handleArrow(scene, SDLK_RIGHT, rightLatch, rightName, 1);
    handleArrow(scene, SDLK_LEFT, leftLatch, leftName, -1);
    steerCube(scene);

    drawPanels(scene.textures.panel);
    drawPortraits(scene.textures.portraits);
    drawCube(scene);
    drawRays(scene.textures.light);
    if (slideNumber == 0)
        drawGroup(scene.textures.group);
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
    fillRaysAndPanels();
    reinitialiseVideo();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    {
        Scene scene;
        scene.textures = loadTextures();
        setUpSceneState();
        input->initJoystick();
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -VIEW_DISTANCE);
        scene.cube.setNextMove(Rubics::TOP_TURN);

        while (!keyHeld(SDLK_ESCAPE))
            playFrame(scene);

        SDL_VideoWrapper::destroyInstance();
    }
}

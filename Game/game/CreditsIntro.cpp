/*
 * Runs the credits scene frame by frame. The constructor loads the pictures and sets the GL state
 * that every later draw relies on; playFrame then waits, reads input, advances the cube and draws.
 * The cube's movement is counted in frames rather than in seconds, so its pace follows the frame
 * rate.
 */
#include "game/CreditsIntro.h"

#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"

#include <SDL.h>

#include <cstdlib>

namespace {

const char* const LIGHT_FILE = "Assets/Light.png";
const char* const PORTRAIT_FILES[CreditsScene::PORTRAIT_COUNT] = {
    "Assets/agent01.png", "Assets/agent02.png", "Assets/agent03.png", "Assets/agent04.png", "Assets/agent05.png"};
const char* const GROUP_FILE = "Assets/group.png";
// The panels borrow a picture that the intro does not load: untextured when
// nothing has loaded it.
const char* const PANEL_FILE = "Assets/brick04.jpg";

constexpr Uint32 FRAME_WAIT_MS = 15;

// The cube drifts and shrinks its shell for MOVE_INTERVAL frames, then asks
// for a twist drawn from TWISTS.
constexpr int MOVE_INTERVAL = 100;
constexpr float EXPLODE_STEP = 0.3f;
// spin is in degrees: one frame's drift on an axis is 0 to 4999 * 0.0007, about 3.5.
constexpr float SPIN_DRIFT = 0.0007f;
// One draw in nine asks for nothing, leaving the twist running as it is.
constexpr int NO_TWIST = -1;
constexpr int TWIST_CHOICES = 9;
const int TWISTS[TWIST_CHOICES] = {Rubics::LEFT_TURN_TOO, Rubics::RIGHT_TURN,  Rubics::RIGHT_TURN_TOO,
                                   Rubics::LEFT_TURN,     Rubics::TOP_TURN,    Rubics::TOP_TURN_BACK,
                                   Rubics::BOTTOM_TURN,   NO_TWIST,            Rubics::BOTTOM_TURN_BACK};

float randomDrift(float scale)
{
    return (std::rand() % 5000) * scale;
}

GLuint loadPicture(TextureManager* textures, const char* file)
{
    textures->loadTexture(file);
    return textures->getTexture(file);
}

void waitFrom(Uint32 frameStart)
{
    // Unsigned subtraction stays right when the tick counter wraps: from 4294967290 to 4 is 10 ms
    // elapsed.
    while (SDL_GetTicks() - frameStart < FRAME_WAIT_MS) {
    }
}

}  // namespace

CreditsIntro::CreditsIntro() : pictures{}, spin{}, moveTimer(0)
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);

    TextureManager* textures = TextureManager::getInstance();
    pictures.light = loadPicture(textures, LIGHT_FILE);
    for (int i = 0; i < CreditsScene::PORTRAIT_COUNT; ++i)
        pictures.portraits[i] = loadPicture(textures, PORTRAIT_FILES[i]);
    pictures.group = loadPicture(textures, GROUP_FILE);
    // Only looked up, not loaded, so the destructor does not unload it either.
    pictures.panel = textures->getTexture(PANEL_FILE);

    CreditsScene::setUpState();
    SDL_InputManager::getInstance()->initJoystick();
    cube.setNextMove(Rubics::TOP_TURN);
}

CreditsIntro::~CreditsIntro()
{
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    TextureManager* textures = TextureManager::getInstance();
    textures->unloadTexture(LIGHT_FILE);
    for (const char* file : PORTRAIT_FILES)
        textures->unloadTexture(file);
    textures->unloadTexture(GROUP_FILE);
}

bool CreditsIntro::playFrame()
{
    // The wait counts from now, not from the previous frame's start, so its 15 ms come on top of
    // the time spent drawing.
    waitFrom(SDL_GetTicks());
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    SDL_InputManager* input = SDL_InputManager::getInstance();
    input->beginFrame();
    SDL_Events::getInstance()->poll();
    // SDL gives a key it cannot identify the symbol 0; such a key does not end the intro.
    const bool keyPressed = input->lastKey.type == SDL_KEYDOWN && input->lastKey.keysym.sym != 0;

    steerCube();
    // No texture for the cube, and the group picture shown.
    scene.draw(pictures, cube, spin, 0, false, true);
    glDisable(GL_TEXTURE_2D);
    SDL_GL_SwapBuffers();
    return keyPressed;
}

void CreditsIntro::steerCube()
{
    // A cycle is 101 calls: 100 that drift, then one that only draws a twist and resets the timer.
    if (moveTimer < MOVE_INTERVAL) {
        ++moveTimer;
        // The test comes before the step, so explode ends just below 0, by 0.3 at most, and then
        // stays there.
        if (cube.explode >= 0.0f)
            cube.explode -= EXPLODE_STEP;
        spin[0] -= randomDrift(SPIN_DRIFT);
        spin[1] += randomDrift(SPIN_DRIFT);
        spin[2] -= randomDrift(SPIN_DRIFT);
        return;
    }
    const int twist = TWISTS[std::rand() % TWIST_CHOICES];
    if (twist != NO_TWIST)
        cube.setNextMove(twist);
    moveTimer = 0;
}

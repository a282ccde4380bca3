#include "game/Game.h"

#include "core/TimerRegistry.h"
#include "entities/EntityManager.h"
#include "game/GlobalState.h"
#include "graphics/Camera.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/DataPath.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "script/LuaCompat.h"
#include "script/lua_glue.h"
#include "sound/SoundManager.h"
#include "world/PathFinder.h"
#include "world/World.h"

#include <GL/gl.h>

namespace {

const char* const CONSOLE_FONT = "Assets\\Console\\ConsoleFont.bmp";
constexpr int CONSOLE_LINES = 100;
constexpr int CONSOLE_ALPHA = 200;
const SDL_Rect CONSOLE_RECT = {0, 0, 800, 300};

// Loaded at start-up so that the effects, entities and scripts find them in
// the texture manager by name.
const char* const PRELOADED_TEXTURES[] = {
    "Assets/beam.png", "Assets/snow.png", "Assets/cowpart.png",
    "Assets/meat2.png", "Assets/meat3.png", "assets/models/powerup.png",
};

constexpr int KEY_ESCAPE = SDLK_ESCAPE;
constexpr int KEY_BACKQUOTE = SDLK_BACKQUOTE;
constexpr int KEY_LEFT_CTRL = SDLK_LCTRL;

bool luaInitialised = false;
// The console key combination was down in the previous play frame, so that
// holding it toggles the console only once.
bool consoleKeyHeld = false;

void initConsole()
{
    const std::string font = resolveDataPath(CONSOLE_FONT);
    console = CON_Init(font.c_str(), SDL_VideoWrapper::getInstance()->screen, CONSOLE_LINES, CONSOLE_RECT);
    SDL_EnableUNICODE(1);
    CON_SetExecuteFunction(console, runConsoleCommand);
    CON_SetPrompt(console, const_cast<char*>(">"));
    CON_Alpha(console, CONSOLE_ALPHA);
    CON_Topmost(console);
}

bool keyHeld(const SDL_InputManager* input, int key)
{
    return input->keyState[key] != 0;
}

void drawConsole()
{
    glPushMatrix();
    glDisable(GL_LIGHTING);
    CON_DrawConsole(console);
    glEnable(GL_LIGHTING);
    glPopMatrix();
}

}  // namespace

Game* Game::instance = nullptr;

Game::Game() = default;

Game::~Game() = default;

Game* Game::getInstance()
{
    if (!instance)
        instance = new Game();
    return instance;
}

void Game::init()
{
    state = NONE;

    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    video->init(800, 600, 32);
    video->initGL();

    // A fresh, empty entity manager, whatever ran before.
    EntityManager::destroyInstance();
    EntityManager::getInstance();
    World::getInstance();

    SDL_Events::getInstance();
    SDL_InputManager* input = SDL_InputManager::getInstance();
    TextureManager* textures = TextureManager::getInstance();
    input->initJoystick();
    ModelManager::getInstance()->init();

    initConsole();
    initLua();

    Camera* camera = Camera::getInstance();
    camera->init(0.0f, 0.0f, 0.0f);
    camera->setOffsets(0.0f, 5.0f, 8.0f);
    camera->setLookAhead(0.0f);
    camera->turnRate = 2.0f;

    Renderer::getInstance()->loadSkybox();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glShadeModel(GL_SMOOTH);
    const GLfloat lightOrigin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, lightOrigin);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);

    SoundManager* sound = SoundManager::getInstance();
    menuMusic = sound->loadMusic("yorn spy vs. banjo spy.ogg");

    glLoadIdentity();
    state = INTRO;

    relaxedMusic = sound->loadMusic("yorn relaxed loop.ogg");
    berserkMusic = sound->loadMusic("yorn berserk loop.ogg");
    themeMusic = sound->loadMusic("yorn theme.ogg");
    sound->loadSound("ambience.wav");

    for (const char* texture : PRELOADED_TEXTURES)
        textures->loadTexture(texture);
    ModelManager::getInstance()->loadModel("assets/models/powerup.rtg", 1.0f);

    endingSoundSource = 0;
}

void Game::initLua()
{
    if (luaInitialised)
        return;
    luaState = lua_open();
    for (const LuaLibrary library : {LuaLibrary::String, LuaLibrary::Base, LuaLibrary::Io, LuaLibrary::Math,
                                     LuaLibrary::Table, LuaLibrary::Debug})
        openLuaLibrary(luaState, library);
    registerLuaFunctions(luaState);
    luaInitialised = true;
}

void Game::run(const std::string& levelFile)
{
    Renderer::getInstance();
    SDL_InputManager::getInstance();
    SDL_Events::getInstance();
    EntityManager::getInstance();
    World::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    while (state != QUIT) {
        handleState(levelFile);
        sound->updateMusic();
    }
}

void Game::handleState(const std::string&)
{
    switch (state) {
    case INTRO:
        glLoadIdentity();
        break;
    case MENU:
        menuFrame();
        break;
    case PLAY:
        playFrame();
        break;
    default:
        break;
    }
}

void Game::menuFrame()
{
    SDL_InputManager::getInstance()->beginFrame();
    SDL_Events::getInstance()->poll();
    SDL_GL_SwapBuffers();
    glEnable(GL_TEXTURE_2D);
}

void Game::playFrame()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    SDL_InputManager* input = SDL_InputManager::getInstance();
    input->beginFrame();
    SDL_Events::getInstance()->poll();

    if (keyHeld(input, KEY_ESCAPE))
        state = MENU;
    toggleConsoleOnKeyCombination();

    glPushMatrix();
    Camera::getInstance()->applyViewTransform();
    EntityManager::getInstance()->update();
    Renderer::getInstance()->renderFrame(lightPosition);
    glPopMatrix();

    drawConsole();
    SDL_GL_SwapBuffers();
}

void Game::toggleConsoleOnKeyCombination()
{
    const SDL_InputManager* input = SDL_InputManager::getInstance();
    if (!keyHeld(input, KEY_BACKQUOTE) || !keyHeld(input, KEY_LEFT_CTRL)) {
        consoleKeyHeld = false;
        return;
    }
    if (!consoleKeyHeld) {
        if (CON_isVisible(console))
            CON_Hide(console);
        else
            CON_Show(console);
    }
    consoleKeyHeld = true;
}

void Game::shutdown()
{
    SoundManager::destroyInstance();
    TextureManager::destroyInstance();
    SDL_InputManager::destroyInstance();
    SDL_Events::destroyInstance();
    SDL_VideoWrapper::destroyInstance();
    ModelManager::destroyInstance();
    EntityManager::destroyInstance();
    Renderer::destroyInstance();
    Camera::destroyInstance();
    World::destroyInstance();
    PathFinder::destroyInstance();
    TimerRegistry::destroyInstance();
    lua_close(luaState);
    // The state is gone: a later initLua starts afresh rather than handing
    // out the closed one.
    luaState = nullptr;
    luaInitialised = false;
    delete this;
    instance = nullptr;
}

void runConsoleCommand(ConsoleInformation*, char* line)
{
    lua_dostring(luaState, line);
}

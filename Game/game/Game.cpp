#include "game/Game.h"

#include "core/Log.h"
#include "core/TimerRegistry.h"
#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "game/LoadScreen.h"
#include "game/MenuManager.h"
#include "graphics/AuraOfBerzerk.h"
#include "graphics/BeamUp.h"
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

#include <algorithm>
#include <cstdlib>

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

constexpr int FULL_VOLUME = 128;

// The level's fixed start: its counters and its music.
constexpr int START_QUOTA = 5;
constexpr float START_PROBE_POWER = 100.0f;
constexpr int RELAXED_MUSIC_VOLUME = 70;
constexpr int MAX_MOONSHINE_GALLONS = 7;

// The load screen's bar and pictures.
constexpr float LOAD_BAR_X = 144.0f;
constexpr float LOAD_BAR_Y = 150.0f;
constexpr float LOAD_BAR_WIDTH = 512.0f;
constexpr float LOAD_BAR_HEIGHT = 128.0f;
const char* const LOAD_BAR = "Assets\\World Textures\\loadscreen_loadbar.png";
const char* const LOAD_NUB = "Assets\\World Textures\\loadscreen_loadnub.png";
const char* const LOAD_OBJECTIVES = "Assets\\World Textures\\loadscreen_objectives.png";
const char* const LOAD_LOGO = "Assets\\World Textures\\loadscreen_logo.png";
const char* const LOAD_BACKGROUND = "Assets\\World Textures\\loadscreen_background.png";
const char* const LOAD_MESSAGE = "Preparing to Load Level 01";

// The beam-up of the ending: its particle count.
constexpr int BEAM_UP_PARTICLES = 100;
const float WHITE[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float NO_EMISSION[4] = {0.0f, 0.0f, 0.0f, 0.0f};

constexpr int KEY_ESCAPE = SDLK_ESCAPE;
constexpr int KEY_BACKQUOTE = SDLK_BACKQUOTE;
constexpr int KEY_LEFT_CTRL = SDLK_LCTRL;

bool luaInitialised = false;
// SDL_console remembers the topmost console and reads it again when the next
// one becomes topmost: a console that shutdown let go is freed only once its
// successor has taken its place.
ConsoleInformation* retiredConsole = nullptr;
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
    if (console && retiredConsole) {
        CON_Free(retiredConsole);
        retiredConsole = nullptr;
    }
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

    // The menus bring the sound device up.
    MenuManager* menus = MenuManager::getInstance();
    menus->loadTextures();
    menus->setScreen(MenuManager::MAIN);
    HudManager::getInstance()->init();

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
    textures->loadTexture(rageTexture);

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
    HudManager::getInstance();
    EntityManager::getInstance();
    World::getInstance();
    MenuManager::getInstance();
    SoundManager* sound = SoundManager::getInstance();
    while (state != QUIT) {
        handleState(levelFile);
        sound->updateMusic();
    }
}

void Game::handleState(const std::string& levelFile)
{
    switch (state) {
    case INTRO:
        glLoadIdentity();
        playIntro();
        MenuManager::getInstance()->playMenuMusic(menuMusic);
        break;
    case MENU:
        menuFrame();
        if (state != MENU)
            MenuManager::getInstance()->restoreMusic();
        if (state == PLAY)
            resumeLevelClock();
        break;
    case LOAD_LEVEL:
        loadLevel(levelFile);
        break;
    case PLAY:
        playFrame();
        break;
    case OUTRO:
        playOutro();
        break;
    default:
        break;
    }
}

void Game::menuFrame()
{
    SDL_InputManager::getInstance()->beginFrame();
    SDL_Events::getInstance()->poll();
    MenuManager::getInstance()->draw();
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

    // The frame still runs to its end after Esc: the level stands as this
    // frame leaves it until play resumes.
    if (keyHeld(input, KEY_ESCAPE))
        leaveForMenus();
    toggleConsoleOnKeyCombination();

    glPushMatrix();
    Camera::getInstance()->applyViewTransform();
    EntityManager::getInstance()->update();
    Renderer::getInstance()->renderFrame(lightPosition);
    glPopMatrix();

    HudManager::getInstance()->draw();
    updateEnding();
    drawConsole();
    SDL_GL_SwapBuffers();
}

void Game::leaveForMenus()
{
    menusEnteredAt = SDL_GetTicks();
    MenuManager* menus = MenuManager::getInstance();
    menus->gameInProgress = 1;
    menus->setScreen(MenuManager::MAIN);
    state = MENU;
    menus->playMenuMusic(menuMusic);
}

// The level clock counts play only: the time in the menus is taken out by
// starting it that much later.
void Game::resumeLevelClock()
{
    levelTimer.start += SDL_GetTicks() - menusEnteredAt;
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

void Game::loadLevel(const std::string& levelFile)
{
    endingStarted = false;

    LoadScreen* loadScreen = LoadScreen::getInstance();
    loadScreen->init(LOAD_BAR_X, LOAD_BAR_Y, LOAD_BAR_WIDTH, LOAD_BAR_HEIGHT, LOAD_BAR, LOAD_NUB, LOAD_OBJECTIVES,
                     LOAD_LOGO, LOAD_BACKGROUND, LOAD_MESSAGE, 0.0f);
    loadScreen->draw();

    std::copy(std::begin(LEVEL_LIGHT_POSITION), std::end(LEVEL_LIGHT_POSITION), lightPosition);
    World* world = World::getInstance();
    world->loadLevel(levelFile);
    if (!theAlien)
        LOG_WARNING("There is no alien defined in the level.  Continue at your own risk :)\n");

    HudManager* hud = HudManager::getInstance();
    hud->setVisas(HudManager::START_VISAS);
    world->construct();
    world->constructShadowWorld(lightPosition);
    Renderer::getInstance()->computeShadowMap();
    PathFinder::getInstance()->reset();

    hud->setAbducted(0);
    hud->setQuota(START_QUOTA);
    hud->setContext(HudManager::CONTEXT_WALL);
    hud->setProbePower(START_PROBE_POWER);
    // The shadow-map capture leaves its own clear colour behind.
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);

    state = PLAY;
    MenuManager* menus = MenuManager::getInstance();
    menus->gameInProgress = 1;
    menus->applyBindings();
    resetStatistics();
    levelTimer.reset();
    // The new level starts calm: its first switch to berserk plays that track.
    resetBerserkLevel();
    SoundManager::getInstance()->playMusic(relaxedMusic, RELAXED_MUSIC_VOLUME, true);
}

// The generator is never seeded, so every run sees the same gallons.
void Game::resetStatistics()
{
    stats.setTime(0);
    stats.setRednecksAbducted(0);
    stats.setTimesSpotted(0);
    stats.setTimesHeard(0);
    stats.setCattleMutilated(0);
    stats.moonshineGallons = std::rand() % MAX_MOONSHINE_GALLONS + 1;
}

void Game::updateEnding()
{
    if (!endingStarted && isLevelOver())
        startEnding();
    if (endingStarted)
        runEnding();
}

// The abductions are registered one at a time, so the count meets the quota
// exactly once on its way up.
bool Game::isLevelOver() const
{
    const HudManager* hud = HudManager::getInstance();
    return hud->getVisas() <= 0 || hud->getAbducted() == hud->getQuota();
}

void Game::startEnding()
{
    // The beam lifts the alien's decoy: a level without an alien has nothing
    // to lift and plays on until the player leaves it.
    Clone* decoy = theAlien ? theAlien->getClone() : nullptr;
    if (!decoy)
        return;
    decoy->activate(theAlien->getFrame(), false);

    Entity* effect = EntityManager::getInstance()->createNewEntity(Entity::Type::PARTICLE.getName());
    static_cast<EntityParticle*>(effect)
        ->setParticle(Camera::getInstance(), EntityParticle::BEAM_UP, decoy->getID(), BEAM_UP_PARTICLES);
    endingEffectId = effect->getID();
    if (const BeamUp* beam = endingBeam())
        decoy->duration = beam->duration;
    decoy->setRenderingColor(WHITE);
    decoy->setEmissionColor(NO_EMISSION);

    theAlien->setVisible(false);
    theAlien->invisible = 1;
    endingStarted = true;
}

void Game::runEnding()
{
    SoundManager* sound = SoundManager::getInstance();
    EntityManager* entities = EntityManager::getInstance();
    const BeamUp* beam = endingBeam();
    if (!beam || beam->isComplete()) {
        entities->removeAndDeleteLater(entities->getEntity(endingEffectId));
        endingEffectId = NO_ENDING_EFFECT;
        state = OUTRO;
        if (theAlien)
            sound->playSoundAt(theAlien->hatchSound, FULL_VOLUME, false, theAlien);
        return;
    }
    // The mothership hums on for as long as the beam runs.
    if (theAlien && !sound->isPlaying(endingSoundSource))
        endingSoundSource = sound->playSoundAt(theAlien->mothershipSound, FULL_VOLUME, false, theAlien);
}

// The ending's entity is looked up by id in every frame, since a script or a
// console line may remove it at any time; once gone, it has no beam.
BeamUp* Game::endingBeam() const
{
    const Entity* effect = EntityManager::getInstance()->getEntity(endingEffectId);
    if (!effect)
        return nullptr;
    return dynamic_cast<BeamUp*>(static_cast<const EntityParticle*>(effect)->getEffect());
}

void Game::playOutro()
{
    showStatistics();
    tearDownLevel();
}

void Game::showStatistics()
{
    stats.setTime(static_cast<int>((SDL_GetTicks() - levelTimer.start) / 1000));
    stats.init();

    SDL_InputManager* input = SDL_InputManager::getInstance();
    SDL_Events* events = SDL_Events::getInstance();
    input->beginFrame();
    events->poll();
    SoundManager* sound = SoundManager::getInstance();
    sound->stopMusic();
    sound->playMusic(themeMusic, FULL_VOLUME, false);

    while (!keyHeld(input, KEY_ESCAPE)) {
        input->beginFrame();
        events->poll();
        stats.draw();
        sound->updateMusic();
    }
}

void Game::tearDownLevel()
{
    World::getInstance()->unload();
    lua_dostring(luaState, "NotifyLevelReloading()");
    LoadScreen::destroyInstance();
    EntityManager::getInstance()->deleteAllEntities();

    MenuManager* menus = MenuManager::getInstance();
    menus->setScreen(MenuManager::MAIN);
    menus->gameInProgress = 0;
    SoundManager::getInstance()->playMusic(menuMusic, FULL_VOLUME, true);
}

void Game::shutdown()
{
    SoundManager::destroyInstance();
    // The menus unload their pictures from the texture manager, which must
    // still be there.
    MenuManager::destroyInstance();
    TextureManager::destroyInstance();
    SDL_InputManager::destroyInstance();
    SDL_Events::destroyInstance();
    SDL_VideoWrapper::destroyInstance();
    ModelManager::destroyInstance();
    HudManager::destroyInstance();
    EntityManager::destroyInstance();
    Renderer::destroyInstance();
    Camera::destroyInstance();
    World::destroyInstance();
    PathFinder::destroyInstance();
    TimerRegistry::destroyInstance();
    lua_close(luaState);
    // CON_Free, when the next console is up, and not CON_Destroy: the latter
    // frees every bitmap font of the console library, the font manager's too.
    if (console)
        retiredConsole = console;
    console = nullptr;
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

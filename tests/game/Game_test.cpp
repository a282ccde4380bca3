// The play frame's steps are seen through the calls they make: this
// executable puts its own glClear, glStencilOp (the renderer's shadow pass),
// gluOrtho2D (the HUD's 2D view), CON_DrawConsole and SDL_GL_SwapBuffers in
// front of the libraries' (the linker takes these definitions for every call
// in the executable); each notes the step and hands on to the library.
#include "game/Game.h"

#include "GameInRunTree.h"

#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "game/MenuManager.h"
#include "graphics/BeamUp.h"
#include "graphics/Camera.h"
#include "graphics/TextureManager.h"
#include "script/LuaCompat.h"
#include "sound/SoundManager.h"
#include "support/LibraryFunction.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

bool recording = false;
std::vector<std::string> steps;
// Input that arrives after each presented frame, one event per frame: pages
// that run loops of their own (the intro) can only be reached this way, since
// their set-up empties SDL's event queue.
std::vector<SDL_Event> arrivingAfterFrames;

// The effect entities alive, which tell whether the ending has begun.
int particleCount()
{
    const auto& byType = EntityManager::getInstance()->getEntitiesByType();
    const auto group = byType.find(&Entity::Type::PARTICLE);
    return group == byType.end() ? 0 : static_cast<int>(group->second.size());
}

// The effect entity with the lowest id; there must be one.
Entity* firstParticle()
{
    return EntityManager::getInstance()->getEntitiesByType().at(&Entity::Type::PARTICLE).begin()->second;
}

void note(const std::string& step)
{
    if (recording)
        steps.push_back(step);
}

}  // namespace

extern "C" void glClear(GLbitfield mask)
{
    static const auto library = libraryFunction<void (*)(GLbitfield)>("glClear");
    note("clear");
    library(mask);
}

extern "C" void glStencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    static const auto library = libraryFunction<void (*)(GLenum, GLenum, GLenum)>("glStencilOp");
    note("render");
    library(fail, zfail, zpass);
}

extern "C" void gluOrtho2D(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top)
{
    static const auto library = libraryFunction<void (*)(GLdouble, GLdouble, GLdouble, GLdouble)>("gluOrtho2D");
    note("2d, particles " + std::to_string(particleCount()));
    library(left, right, bottom, top);
}

extern "C" void CON_DrawConsole(ConsoleInformation* which)
{
    static const auto library = libraryFunction<void (*)(ConsoleInformation*)>("CON_DrawConsole");
    note("console, particles " + std::to_string(particleCount()));
    library(which);
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    static const auto library = libraryFunction<void (*)(void)>("SDL_GL_SwapBuffers");
    note("swap");
    library();
    if (!arrivingAfterFrames.empty()) {
        SDL_PushEvent(&arrivingAfterFrames.front());
        arrivingAfterFrames.erase(arrivingAfterFrames.begin());
    }
}

namespace {

// A console font sheet: one row of 256 glyphs of 8 x 14 pixels.
void writeConsoleFont(const TestTree& tree)
{
    tree.makeDir("Game/Assets/Console");
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 256 * 8, 14, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    SDL_SaveBMP(sheet, tree.path("Game/Assets/Console/ConsoleFont.bmp").c_str());
    SDL_FreeSurface(sheet);
}

// The game started in a run tree of its own, with or without the console
// font, or in the game's own; each test starts it.
class GameTest : public GameInRunTree {
protected:
    void SetUp() override {}

    void start(bool withConsoleFont)
    {
        tree.makeDir("Game");
        if (withConsoleFont)
            writeConsoleFont(tree);
        startIn(tree.path("Game"));
    }

    void TearDown() override
    {
        recording = false;
        steps.clear();
        arrivingAfterFrames.clear();
        GameInRunTree::TearDown();
    }

    // The game's own run tree, with every asset.
    void startInRunTree() { GameInRunTree::SetUp(); }

    // The left button held at a point of the menus' view (y upwards).
    static void pressAt(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(x);
        event.motion.y = static_cast<Uint16>(600 - y);
        SDL_PushEvent(&event);
        event = SDL_Event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&event);
    }

    TestTree tree;
};

TEST_F(GameTest, StartUpEndsInTheIntroWithLuaReady)
{
    start(true);
    EXPECT_EQ(game->getState(), Game::INTRO);
    ASSERT_NE(console, nullptr);
    ASSERT_NE(luaState, nullptr);

    lua_State* const first = luaState;
    Game::initLua();
    EXPECT_EQ(luaState, first);

    runConsoleCommand(console, const_cast<char*>("answer = 41 + 1"));
    lua_getglobal(luaState, "answer");
    EXPECT_EQ(lua_tonumber(luaState, -1), 42);
    lua_pop(luaState, 1);
}

TEST_F(GameTest, WithoutTheConsoleFontTheGameStartsAndPlays)
{
    start(false);
    EXPECT_EQ(console, nullptr);
    EXPECT_EQ(game->getState(), Game::INTRO);
    game->setState(Game::PLAY);
    hold(SDLK_LCTRL, true);
    hold(SDLK_BACKQUOTE, true);
    for (int frame = 0; frame < 5; ++frame)
        game->playFrame();
    EXPECT_EQ(game->getState(), Game::PLAY);
}

TEST_F(GameTest, TheKeyCombinationTogglesTheConsoleOncePerPress)
{
    start(true);
    game->setState(Game::PLAY);
    hold(SDLK_BACKQUOTE, true);
    game->playFrame();
    EXPECT_FALSE(CON_isVisible(console)) << "back-quote alone does nothing";

    hold(SDLK_LCTRL, true);
    game->playFrame();
    EXPECT_TRUE(CON_isVisible(console));
    game->playFrame();
    EXPECT_TRUE(CON_isVisible(console)) << "holding the combination toggles once";

    hold(SDLK_LCTRL, false);
    game->playFrame();
    hold(SDLK_LCTRL, true);
    game->playFrame();
    EXPECT_FALSE(CON_isVisible(console));
}

TEST_F(GameTest, EscapeInPlayLeavesForTheMenuWithinTheFrame)
{
    start(true);
    game->setState(Game::PLAY);
    game->playFrame();
    EXPECT_EQ(game->getState(), Game::PLAY);
    hold(SDLK_ESCAPE, true);
    game->playFrame();
    EXPECT_EQ(game->getState(), Game::MENU);
}

// A held press on Quit sets QUIT in the middle of a menu pass: that pass
// still ends with its buffer swap, and no second pass runs.
TEST_F(GameTest, QuitSetInAPassEndsTheLoopAfterThatPass)
{
    start(true);
    pressAt(400, 100);
    game->setState(Game::MENU);
    alarm(30);  // a loop that did not end fails here rather than hanging
    recording = true;
    game->run("assets\\maps\\level02.lvl");
    recording = false;
    alarm(0);
    EXPECT_EQ(game->getState(), Game::QUIT);
    EXPECT_EQ(steps, (std::vector<std::string>{"2d, particles 0", "swap"}));
}

TEST_F(GameTest, StatesWithoutWorkDoNothing)
{
    start(true);
    for (const int state : {0, 5, 8}) {
        game->setState(state);
        recording = true;
        game->handleState("assets\\maps\\level02.lvl");
        recording = false;
        EXPECT_EQ(game->getState(), state);
        EXPECT_TRUE(steps.empty()) << "state " << state;
    }
}

// The twelve steps of one frame, seen in a frame in which Esc is held and the
// quota is met: Esc has already switched to the menus when the entities are
// updated; the ending begins after the HUD and before the console.
TEST_F(GameTest, APlayFrameRunsItsStepsInOrder)
{
    start(true);
    theAlien = static_cast<Alien*>(EntityManager::getInstance()->createNewEntity("ALIEN"));
    EntityManager::getInstance()->createNewEntity("STATIC")->setUpdateFunction("noteUpdate");
    lua_register(luaState, "noteUpdate", [](lua_State*) {
        note("update, state " + std::to_string(Game::getInstance()->getState()));
        return 0;
    });
    HudManager* hud = HudManager::getInstance();
    hud->setQuota(5);
    hud->setAbducted(5);
    game->setState(Game::PLAY);
    hold(SDLK_ESCAPE, true);

    recording = true;
    game->playFrame();
    recording = false;

    std::vector<std::string> firsts;
    for (const std::string& step : steps)
        if (std::find(firsts.begin(), firsts.end(), step) == firsts.end())
            firsts.push_back(step);
    EXPECT_EQ(firsts, (std::vector<std::string>{"clear", "update, state 2", "render", "2d, particles 0",
                                                "console, particles 1", "swap"}));
    EXPECT_EQ(steps.back(), "swap");
    EXPECT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(MenuManager::getInstance()->gameInProgress, 1);
    EXPECT_EQ(MenuManager::getInstance()->getScreen(), MenuManager::MAIN);
    EXPECT_FALSE(theAlien->isVisible());
    EXPECT_TRUE(theAlien->invisible);
}

// The ending lasts as long as its beam-up; the frame in which the beam is
// complete hands over to the outro and lets the effect go.
TEST_F(GameTest, TheEndingEndsInTheOutroWhenTheBeamIsComplete)
{
    start(true);
    theAlien = static_cast<Alien*>(EntityManager::getInstance()->createNewEntity("ALIEN"));
    HudManager* hud = HudManager::getInstance();
    hud->setQuota(5);
    hud->setAbducted(6);
    game->setState(Game::PLAY);
    game->playFrame();
    EXPECT_EQ(particleCount(), 0) << "a count past the quota does not meet it";

    hud->setVisas(0);
    game->playFrame();
    game->playFrame();
    ASSERT_EQ(particleCount(), 1);
    EXPECT_EQ(game->getState(), Game::PLAY);

    auto* beam = dynamic_cast<BeamUp*>(static_cast<EntityParticle*>(firstParticle())->getEffect());
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(theAlien->getClone()->duration, beam->duration);
    beam->timer.start -= static_cast<Uint32>(beam->duration * 1000) + 1000;

    game->playFrame();
    EXPECT_EQ(game->getState(), Game::OUTRO);
    game->setState(Game::PLAY);
    game->playFrame();
    EXPECT_EQ(particleCount(), 0) << "one ending: the lost visas do not start another";
}

// A script or a console line may remove the ending's effect entity while it
// beams the decoy up: the ending then counts its beam as complete, in the
// frame that deletes the entity, and does not touch the deleted one again.
TEST_F(GameTest, AnEndingWhoseEffectWasRemovedEndsInTheOutro)
{
    start(true);
    theAlien = static_cast<Alien*>(EntityManager::getInstance()->createNewEntity("ALIEN"));
    HudManager::getInstance()->setVisas(0);
    game->setState(Game::PLAY);
    game->playFrame();
    ASSERT_EQ(particleCount(), 1);
    ASSERT_EQ(game->getState(), Game::PLAY);

    const std::string removal = "c_EntityRemoveAndDelete(" + std::to_string(firstParticle()->getID()) + ")";
    runConsoleCommand(console, const_cast<char*>(removal.c_str()));
    game->playFrame();
    EXPECT_EQ(particleCount(), 0);
    EXPECT_EQ(game->getState(), Game::OUTRO);
}

// A level whose file is missing holds no alien: it loads with a warning,
// plays, and Esc and Start leave it and come back to it as it stood.
TEST_F(GameTest, ALevelWithoutAnAlienLoadsPlaysAndResumes)
{
    start(true);
    MenuManager* menus = MenuManager::getInstance();
    game->setState(Game::MENU);
    pressAt(400, 225);
    game->handleState("assets\\maps\\none.lvl");
    ASSERT_EQ(game->getState(), Game::LOAD_LEVEL);

    testing::internal::CaptureStdout();
    game->handleState("assets\\maps\\none.lvl");
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("There is no alien defined in the level.  Continue at your own risk :)"), std::string::npos)
        << log;
    EXPECT_EQ(game->getState(), Game::PLAY);
    EXPECT_EQ(menus->gameInProgress, 1);
    HudManager* hud = HudManager::getInstance();
    EXPECT_EQ(hud->getVisas(), 3);
    EXPECT_EQ(hud->getQuota(), 5);
    EXPECT_EQ(hud->getAbducted(), 0);
    EXPECT_EQ(hud->getContext(), HudManager::CONTEXT_WALL);
    EXPECT_GE(game->stats.moonshineGallons, 1);
    EXPECT_LE(game->stats.moonshineGallons, 7);

    hud->setAbducted(2);
    hud->setVisas(0);
    for (int frame = 0; frame < 3; ++frame)
        game->playFrame();
    EXPECT_EQ(game->getState(), Game::PLAY) << "no alien, no ending";

    hold(SDLK_ESCAPE, true);
    game->handleState("assets\\maps\\none.lvl");
    EXPECT_EQ(game->getState(), Game::MENU);
    hold(SDLK_ESCAPE, false);
    pressAt(400, 225);
    game->handleState("assets\\maps\\none.lvl");
    EXPECT_EQ(game->getState(), Game::PLAY) << "Start resumes";
    EXPECT_EQ(hud->getAbducted(), 2) << "nothing was reloaded";
}

// With Esc held as the outro begins, the statistics page is not drawn: the
// level is torn down at once and the main menu shows, with no game to resume.
TEST_F(GameTest, TheOutroWithEscHeldTearsTheLevelDownAtOnce)
{
    start(true);
    game->setState(Game::LOAD_LEVEL);
    game->handleState("assets\\maps\\none.lvl");
    hold(SDLK_ESCAPE, true);
    game->setState(Game::OUTRO);
    recording = true;
    game->handleState("assets\\maps\\none.lvl");
    recording = false;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "swap"), 0);
    EXPECT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(MenuManager::getInstance()->getScreen(), MenuManager::MAIN);
    EXPECT_EQ(MenuManager::getInstance()->gameInProgress, 0);
    EXPECT_TRUE(EntityManager::getInstance()->getEntities().empty());
}

// Start-up in the game's own run tree: the camera, light 0, the music and
// the preloaded pictures, the menus on their main screen and the HUD set up.
TEST_F(GameTest, StartUpBringsEverythingUpInTheRunTree)
{
    startInRunTree();
    EXPECT_EQ(game->getState(), Game::INTRO);
    const Camera* camera = Camera::getInstance();
    EXPECT_EQ(camera->height, 5.0f);
    EXPECT_EQ(camera->distance, 8.0f);
    EXPECT_EQ(camera->lookAhead, 0.0f);
    EXPECT_EQ(camera->turnRate, 2.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    SoundManager* sound = SoundManager::getInstance();
    EXPECT_NE(game->getRelaxedMusic(), 0u);
    EXPECT_NE(game->getBerserkMusic(), 0u);
    for (const char* track : {"yorn theme.ogg", "yorn spy vs. banjo spy.ogg"})
        EXPECT_NE(sound->loadMusic(track), 0u) << track;
    EXPECT_NE(sound->loadSound("ambience.wav"), 0u);

    const TextureManager* textures = TextureManager::getInstance();
    for (const char* picture : {"Assets/beam.png", "Assets/snow.png", "Assets/cowpart.png", "Assets/meat2.png",
                                "Assets/meat3.png", "assets/models/powerup.png", "Assets/rage.png",
                                "Assets\\World Textures\\menu_main_start.png", "Assets\\World Textures\\Visa.png"})
        EXPECT_NE(textures->getTexture(picture), 0u) << picture;
    EXPECT_EQ(MenuManager::getInstance()->getScreen(), MenuManager::MAIN);
    EXPECT_EQ(HudManager::getInstance()->getVisas(), 3);
}

// The berserk music of one level does not carry into the next: there the
// first switch above calm plays the berserk track again.
TEST_F(GameTest, ALevelStartsCalm)
{
    startInRunTree();
    SoundManager* sound = SoundManager::getInstance();
    lua_dostring(luaState, "c_SetBerzerk(2)");
    ASSERT_EQ(sound->getCurrentMusic(), game->getBerserkMusic());
    game->setState(Game::LOAD_LEVEL);
    game->handleState("assets\\maps\\none.lvl");
    EXPECT_EQ(sound->getCurrentMusic(), game->getRelaxedMusic());
    lua_dostring(luaState, "c_SetBerzerk(1)");
    EXPECT_EQ(sound->getCurrentMusic(), game->getBerserkMusic());
}

// Shutdown takes the menus' pictures out of the live texture manager, and
// frees the console.
TEST_F(GameTest, ShutdownUnloadsTheMenusQuietlyAndFreesTheConsole)
{
    startInRunTree();
    testing::internal::CaptureStdout();
    game->shutdown();
    game = nullptr;
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("<WARNING>"), std::string::npos) << log;
    EXPECT_EQ(console, nullptr);
    EXPECT_EQ(luaState, nullptr);
}

// A click does not end the intro, a key does, after the frame it came in;
// the menus then play their music.
TEST_F(GameTest, TheIntroEndsOnAKeyNotOnAClickAndTheMenuMusicStarts)
{
    startInRunTree();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_SPACE;
    arrivingAfterFrames = {click, key};
    recording = true;
    game->handleState("assets\\maps\\level02.lvl");
    recording = false;
    EXPECT_EQ(std::count(steps.begin(), steps.end(), "swap"), 3) << "the click's frame, the key's and no more";
    EXPECT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(SoundManager::getInstance()->getCurrentMusic(),
              SoundManager::getInstance()->loadMusic("yorn spy vs. banjo spy.ogg"));
}

TEST_F(GameTest, ShutdownClosesLuaAndLetsANewGameStart)
{
    start(true);
    game->shutdown();
    game = nullptr;
    EXPECT_EQ(luaState, nullptr);
    Game* second = Game::getInstance();
    second->init();
    EXPECT_NE(luaState, nullptr);
    EXPECT_EQ(second->getState(), Game::INTRO);
    game = second;
}

}  // namespace

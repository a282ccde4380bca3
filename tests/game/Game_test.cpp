#include "game/Game.h"

#include "game/GlobalState.h"
#include "platform/SDL_InputManager.h"
#include "script/LuaCompat.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <memory>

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
// font; the held keys are the test's, since pushed events do not reach SDL's
// key-state array.
class GameTest : public testing::Test {
protected:
    void start(bool withConsoleFont)
    {
        tree.makeDir("Game");
        if (withConsoleFont)
            writeConsoleFont(tree);
        cwd = std::make_unique<WorkingDirectory>(tree.path("Game"));
        game = Game::getInstance();
        game->init();
        SDL_InputManager::getInstance()->keyState = keys.data();
    }

    void TearDown() override
    {
        if (game)
            game->shutdown();
    }

    void hold(int key, bool down) { keys[key] = down ? 1 : 0; }

    TestTree tree;
    std::unique_ptr<WorkingDirectory> cwd;
    std::array<Uint8, SDLK_LAST> keys{};
    Game* game = nullptr;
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

TEST_F(GameTest, TheLoopEndsOnQuit)
{
    start(true);
    game->setState(Game::QUIT);
    game->run("assets\\maps\\level02.lvl");
    EXPECT_EQ(game->getState(), Game::QUIT);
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

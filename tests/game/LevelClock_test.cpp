// The statistics page's level time, played through the game's own loop in its
// run tree on a clock that only the test moves: every pass of the loop is
// preceded by the time it stands for, so the page must show exactly the play
// that was handed out, whatever the machine's speed.
#include "GameInRunTree.h"

#include "game/Game.h"
#include "graphics/HandClock.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

const char* const kFarm = "assets\\maps\\level02.lvl";

class LevelClockTest : public GameInRunTree {
protected:
    // passes(n, ms): n passes of the loop, each ms after the one before.
    void passes(int count, Uint32 milliseconds)
    {
        for (int i = 0; i < count; ++i) {
            advanceClock(milliseconds);
            testing::internal::CaptureStdout();
            game->handleState(kFarm);
            testing::internal::GetCapturedStdout();
        }
    }

    void playFor(int count, Uint32 milliseconds)
    {
        ASSERT_EQ(game->getState(), Game::PLAY);
        passes(count, milliseconds);
        ASSERT_EQ(game->getState(), Game::PLAY);
    }

    // Esc in play, then the given passes in the menus.
    void stayInMenus(int count, Uint32 milliseconds)
    {
        hold(SDLK_ESCAPE, true);
        passes(1, 100);
        hold(SDLK_ESCAPE, false);
        ASSERT_EQ(game->getState(), Game::MENU);
        passes(count, milliseconds);
        ASSERT_EQ(game->getState(), Game::MENU);
    }

    // A click on Start, in the pass that follows 100 ms later.
    void resume()
    {
        pushMouse(SDL_MOUSEMOTION);
        pushMouse(SDL_MOUSEBUTTONDOWN);
        passes(1, 100);
        pushMouse(SDL_MOUSEBUTTONUP);
        ASSERT_EQ(game->getState(), Game::PLAY);
    }

    // The Start button's middle, in the window's coordinates (y downwards).
    static void pushMouse(Uint8 type)
    {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.x = 400;
            event.motion.y = 600 - 225;
        } else {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = 400;
            event.button.y = 600 - 225;
        }
        SDL_PushEvent(&event);
    }

    // The outro with Esc held: the time is taken and the page skipped.
    int secondsShown()
    {
        hold(SDLK_ESCAPE, true);
        game->setState(Game::OUTRO);
        passes(1, 0);
        hold(SDLK_ESCAPE, false);
        return game->stats.getTime();
    }
};

// 2.6 s of play (the pass that leaves for the menus counts), 31 s in the
// menus, 1.4 s of play, 10 s in the menus, 0.8 s of play: 4.8 s of play,
// shown as 4, where the level's whole stay would show 46.
TEST_F(LevelClockTest, TheLevelTimeCountsPlayAndNotTheTimeInTheMenus)
{
    game->setState(Game::LOAD_LEVEL);
    passes(1, 0);
    playFor(25, 100);
    stayInMenus(31, 1000);
    resume();
    playFor(13, 100);
    stayInMenus(10, 1000);
    resume();
    playFor(8, 100);
    EXPECT_EQ(secondsShown(), 4);
}

}  // namespace

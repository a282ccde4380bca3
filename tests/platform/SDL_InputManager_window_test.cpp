// Keys held while a new window comes up, played as real X input: SDL's
// key-state array changes only through the X server, not through pushed events.
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Generous, so that a loaded machine still delivers the keys in time; a
// passing run waits only as long as the keys take.
const Uint32 DEADLINE_MS = 10000;
// How long a key must keep reading up to count as forgotten.
const Uint32 QUIET_MS = 500;

void xdotool(const std::string& arguments)
{
    ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

class HeldKeysTest : public testing::Test {
protected:
    void SetUp() override
    {
        video->init(800, 600, 32);
        input = SDL_InputManager::getInstance();
        events = SDL_Events::getInstance();
    }

    void TearDown() override
    {
        // A key left down would stay down for whatever runs next on the server.
        std::system("xdotool keyup Escape keyup Control_L");
        SDL_Events::destroyInstance();
        SDL_InputManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    void pollFrame()
    {
        input->beginFrame();
        events->poll();
        SDL_Delay(10);
    }

    // Polls frames until the condition holds; false at the deadline.
    bool pollUntil(const std::function<bool()>& condition)
    {
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < DEADLINE_MS) {
            pollFrame();
            if (condition())
                return true;
        }
        return false;
    }

    // Polls frames for QUIET_MS; false as soon as the condition fails.
    bool holdsWhilePolling(const std::function<bool()>& condition)
    {
        const Uint32 start = SDL_GetTicks();
        while (SDL_GetTicks() - start < QUIET_MS) {
            pollFrame();
            if (!condition())
                return false;
        }
        return true;
    }

    bool held(int key) const { return input->keyState[key] != 0; }
    static bool ctrlDown() { return (SDL_GetModState() & KMOD_LCTRL) != 0; }

    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    SDL_InputManager* input = nullptr;
    SDL_Events* events = nullptr;
};

}  // namespace

TEST_F(HeldKeysTest, AKeyDownWhileANewWindowComesUpCountsOnlyWhenPressedAgain)
{
    xdotool("keydown Escape keydown Control_L");
    ASSERT_TRUE(pollUntil([&] { return held(SDLK_ESCAPE) && held(SDLK_LCTRL); }));

    video->init(800, 600, 32);
    SDL_InputManager::releaseHeldKeys();
    EXPECT_TRUE(holdsWhilePolling([&] { return !held(SDLK_ESCAPE) && !held(SDLK_LCTRL) && !ctrlDown(); }))
        << "a key still down from the last window reads held in the new one";

    // Its release changes nothing; a new press counts as usual.
    xdotool("keyup Escape keyup Control_L");
    EXPECT_TRUE(holdsWhilePolling([&] { return !held(SDLK_ESCAPE) && !ctrlDown(); }));
    xdotool("keydown Escape");
    EXPECT_TRUE(pollUntil([&] { return held(SDLK_ESCAPE); }));
    xdotool("keyup Escape");
    EXPECT_TRUE(pollUntil([&] { return !held(SDLK_ESCAPE); }));
}

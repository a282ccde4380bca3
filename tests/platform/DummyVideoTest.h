#ifndef KAVREL_TESTS_PLATFORM_DUMMYVIDEOTEST_H
#define KAVREL_TESTS_PLATFORM_DUMMYVIDEOTEST_H

// A fixture that starts SDL on its dummy video driver: an event queue with no
// window and no display, so that the events a test pushes are the only ones
// polled (an X window adds motion and focus events of its own). The input
// manager is reached through the event pump, as the game reaches it.

#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

class DummyVideoTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // One input frame as every input loop runs it: beginFrame, then poll.
    void frame();

    SDL_InputManager* input = nullptr;
};

void pushMouseMotion(Uint16 x, Uint16 y);
// type is SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP.
void pushMouseButton(Uint8 type, Uint8 button);
void pushJoyAxis(Uint8 axis, Sint16 value);
// type is SDL_JOYBUTTONDOWN or SDL_JOYBUTTONUP.
void pushJoyButton(Uint8 type, Uint8 button);
// type is SDL_KEYDOWN or SDL_KEYUP.
void pushKey(Uint8 type, SDLKey sym, SDLMod mod = KMOD_NONE, Uint16 unicode = 0);
void pushQuit();

#endif

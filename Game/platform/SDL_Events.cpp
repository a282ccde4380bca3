/*
 * Moves SDL's queued events into the input manager's fields, which this class may write directly
 * because it is a friend. poll offers each event to a visible console, and dispatch sorts what is
 * left by type. One-frame flags are only ever set here; beginFrame clears them, so it has to run
 * before poll.
 */
#include "platform/SDL_Events.h"

#include "game/GlobalState.h"
#include "platform/SDL_InputManager.h"

#include <SDL_console/SDL_console.h>

SDL_Events* SDL_Events::instance = nullptr;

// The pointer is taken once, so the input manager must stay alive for as long as poll is called.
SDL_Events::SDL_Events() : event(), input(SDL_InputManager::getInstance()) {}

SDL_Events::~SDL_Events() = default;

SDL_Events* SDL_Events::getInstance()
{
    if (!instance)
        instance = new SDL_Events();
    return instance;
}

void SDL_Events::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void SDL_Events::poll()
{
    // Visibility is tested again for each event, so a console that opens or closes midway changes
    // where the rest of the queue goes.
    while (SDL_PollEvent(&event)) {
        // A null console is never visible.
        if (CON_isVisible(console) && !CON_Events(&event))
            continue;
        dispatch();
    }
}

void SDL_Events::dispatch()
{
    switch (event.type) {
    case SDL_KEYDOWN:
        // This also replaces an array that a test has put in keyState.
        input->keyState = SDL_GetKeyState(nullptr);
        input->lastKey = event.key;
        break;
    case SDL_MOUSEMOTION:
        input->mouseX = event.motion.x;
        input->mouseY = event.motion.y;
        break;
    case SDL_MOUSEBUTTONDOWN:
        // SDL's button and axis numbers are unsigned bytes, so the upper bound is the only test
        // needed.
        if (event.button.button < SDL_InputManager::MOUSE_BUTTON_COUNT) {
            input->mouseDown[event.button.button] = 1;
            input->mousePressed[event.button.button] = 1;
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button < SDL_InputManager::MOUSE_BUTTON_COUNT) {
            // mousePressed is left alone: a click that starts and ends within one poll still shows
            // as both pressed and released.
            input->mouseDown[event.button.button] = 0;
            input->mouseReleased[event.button.button] = 1;
        }
        break;
    case SDL_JOYAXISMOTION:
        if (event.jaxis.axis < SDL_InputManager::JOY_AXIS_COUNT)
            input->joyAxis[event.jaxis.axis] = event.jaxis.value;
        break;
    case SDL_JOYBUTTONDOWN:
        if (event.jbutton.button < SDL_InputManager::JOY_BUTTON_COUNT) {
            input->joyButton[event.jbutton.button] = 1;
            input->lastJoyButton = event.jbutton.button;
        }
        break;
    default:
        break;
    }
}

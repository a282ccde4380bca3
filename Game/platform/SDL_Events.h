#ifndef KAVREL_PLATFORM_SDL_EVENTS_H
#define KAVREL_PLATFORM_SDL_EVENTS_H

/*
  SDL_Events drains SDL's event queue once per frame and turns the events into
  the device state that the input manager (platform/SDL_InputManager.h) keeps.
  While the developer console is shown it sees every event first and keeps
  those it uses. Every input loop calls SDL_InputManager::beginFrame, then
  poll, then reads the input manager; the events of one frame accumulate.
*/

#include "core/Object.h"

#include <SDL.h>

class SDL_InputManager;

class SDL_Events : public Object {
public:
    // Creates the instance on the first call, and with it the input manager
    // if there is none yet; returns the same instance ever after.
    static SDL_Events* getInstance();
    // Deletes the instance, if any, and clears the pointer; the input manager
    // is not deleted with it.
    static void destroyInstance();

    // Drains the queue into input:
    //  - key press: keyState fetched again, the whole event copied to lastKey;
    //  - mouse motion: the absolute position;
    //  - mouse button down: held and pressed; up: released and no longer held;
    //  - joystick axis: its value; joystick button down: pressed this frame
    //    and lastJoyButton.
    // Every other event is dropped, the quit request included. A button or
    // axis number past the end of its array changes nothing. While the console
    // is visible, events it consumes go no further.
    void poll();

    // The last event handled.
    SDL_Event event;
    // The input manager that poll writes into, taken when the pump was built.
    SDL_InputManager* input;

private:
    SDL_Events();
    ~SDL_Events() override;
    SDL_Events(const SDL_Events&) = delete;
    SDL_Events& operator=(const SDL_Events&) = delete;

    // Writes one event that the console did not keep into input.
    void dispatch();

    static SDL_Events* instance;
};

#endif

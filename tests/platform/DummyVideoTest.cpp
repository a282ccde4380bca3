/*
 * Starts and stops SDL around a test and feeds its queue with hand-made events. SetUp starts SDL
 * and takes the input manager from the event pump; a test then pushes events and calls frame(),
 * which clears the per-frame state and polls the queue into the manager. The push functions build
 * zeroed events, so a field they do not set reads 0.
 */
#include "DummyVideoTest.h"

#include <cstdlib>

void DummyVideoTest::SetUp()
{
    // Set before SDL_Init, because SDL picks its video driver while the video subsystem starts.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    input = SDL_Events::getInstance()->input;
}

void DummyVideoTest::TearDown()
{
    // The pump holds a pointer to the input manager, so it goes first; both go before SDL shuts
    // down.
    SDL_Events::destroyInstance();
    SDL_InputManager::destroyInstance();
    SDL_Quit();
    unsetenv("SDL_VIDEODRIVER");
}

void DummyVideoTest::frame()
{
    // The order matters: beginFrame drops the last key and the press and release marks, so calling
    // it after poll would wipe what was just read.
    input->beginFrame();
    SDL_Events::getInstance()->poll();
}

namespace {

void push(SDL_Event& event)
{
    // A failed assertion returns from this helper alone; the test carries on, marked as failed.
    ASSERT_EQ(SDL_PushEvent(&event), 0) << SDL_GetError();
}

}  // namespace

void pushMouseMotion(Uint16 x, Uint16 y)
{
    SDL_Event event{};
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    push(event);
}

void pushMouseButton(Uint8 type, Uint8 button)
{
    SDL_Event event{};
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(event);
}

void pushJoyAxis(Uint8 axis, Sint16 value)
{
    SDL_Event event{};
    event.jaxis.type = SDL_JOYAXISMOTION;
    event.jaxis.axis = axis;
    event.jaxis.value = value;
    push(event);
}

void pushJoyButton(Uint8 type, Uint8 button)
{
    SDL_Event event{};
    event.jbutton.type = type;
    event.jbutton.button = button;
    event.jbutton.state = type == SDL_JOYBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    push(event);
}

void pushKey(Uint8 type, SDLKey sym, SDLMod mod, Uint16 unicode)
{
    SDL_Event event{};
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    // An arbitrary value that the key test expects to find again in lastKey.
    event.key.keysym.scancode = 42;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.keysym.unicode = unicode;
    push(event);
}

void pushQuit()
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    push(event);
}

#ifndef KAVREL_PLATFORM_SDL_INPUTMANAGER_H
#define KAVREL_PLATFORM_SDL_INPUTMANAGER_H

/*
  SDL_InputManager holds the state of the keyboard, the mouse and the first
  joystick as the event pump (platform/SDL_Events.h) leaves it each frame, and
  maps the seven game actions onto whatever device input the player bound to
  them:
      0 UP, 1 DOWN, 2 LEFT, 3 RIGHT, 4 PROBE, 5 PROBE ACTION,
      6 PROBE ACTION SWITCH.
  An action is bound to a device type and a code:
      type  device           code             value
      0     key              SDL key symbol   1 while held
      1     mouse axis       0 x, 1 y         position in pixels
      2     mouse button     SDL button       1 while held
      3     joystick axis    axis number      -32768 to 32767
      4     joystick button  button number    1 only in the frame in which
                                              the button went down
  Every input loop calls beginFrame, then SDL_Events::poll, then reads.
  Device numbers that come from events or callers are checked against the
  size of their arrays before any read or write: out of range reads as 0 and
  writes nothing.
*/

#include "core/Object.h"

#include <SDL.h>

class SDL_InputManager : public Object {
public:
    // Binding types, the values of bind's type argument.
    static constexpr int KEY_BINDING = 0;
    static constexpr int MOUSE_AXIS_BINDING = 1;
    static constexpr int MOUSE_BUTTON_BINDING = 2;
    static constexpr int JOY_AXIS_BINDING = 3;
    static constexpr int JOY_BUTTON_BINDING = 4;

    static constexpr int ACTION_COUNT = 7;
    // Slots of the device arrays, indexed by SDL's own numbers: mouse buttons
    // count from 1 (4 and 5 are the wheel), so SDL leaves slot 0 unused.
    static constexpr int MOUSE_BUTTON_COUNT = 12;
    static constexpr int JOY_AXIS_COUNT = 4;
    static constexpr int JOY_BUTTON_COUNT = 12;
    // Key symbols run from 0 to SDLK_LAST - 1 (322).
    static constexpr int KEY_COUNT = SDLK_LAST;
    // Room for the longest key name (19 characters) and its terminator.
    static constexpr int KEY_NAME_LENGTH = 20;

    // Creates the instance on the first call and returns it ever after. The
    // new instance holds SDL's key-state array, nothing pressed, the mouse at
    // (0, 0), no joystick, every action bound to key 0 and the key names.
    static SDL_InputManager* getInstance();
    // Deletes the instance, if any, and clears the pointer. The joystick is
    // not closed.
    static void destroyInstance();

    // Turns joystick events on and opens joystick 0 (getJoystick is null when
    // there is none); clears lastKey and the joystick axes. Needs SDL started.
    void initJoystick();
    // Starts a frame: clears the one-frame states (mouse presses and
    // releases, joystick presses, lastKey, lastJoyButton -1). Held states
    // carry over.
    void beginFrame();
    // Forgets the keys held now: SDL's key-state array reads every key up and
    // the modifiers of held keys are dropped (Caps Lock and Num Lock keep
    // their state), so that a key still down while a new window came up
    // counts only once it is pressed again; its release then changes nothing.
    // Call right after the new window is up. Events already waiting stay
    // queued for the next poll.
    static void releaseHeldKeys();

    // The value of the action by its binding type, as in the table above. A
    // code outside its device's array gives 0; an action outside 0..6 or a
    // type outside 0..4 logs an error line and gives 0.
    int getAction(int action) const;
    // Binds the action to a code of a device type. An action outside 0..6 is
    // ignored with an error line.
    void bind(int code, int action, int type);
    // The bound code and type of the action; 0 with an error line for an
    // action outside 0..6.
    int getBindingCode(int action) const;
    int getBindingType(int action) const;

    // The name of the key symbol as SDL spells its SDLK_ constant without the
    // prefix ("a", "SCROLLOCK"); the empty string for symbols SDL does not
    // declare and for any code outside 0..322.
    const char* getKeyName(int key) const;

    // mouseX for axis 0, mouseY for axis 1, 0 for any other axis.
    int getMouseAxis(int axis) const;
    // Flags of one mouse button by SDL number; 0 for a number outside 0..11.
    int isMouseButtonDown(int button) const;
    bool wasMouseButtonPressed(int button) const;
    bool wasMouseButtonReleased(int button) const;
    // Releases every held mouse button, so that a click acted on does not act
    // again while the button stays down.
    void clearMouseButtons();

    // Joystick 0, or null when none is attached or initJoystick has not run.
    SDL_Joystick* getJoystick() const;

    // SDL's key-state array (KEY_COUNT entries, 1 while the key is held),
    // fetched again on every key press. SDL keeps it itself, and events pushed
    // with SDL_PushEvent do not change it: a test stands in for held keys by
    // pointing this at an array of its own of KEY_COUNT entries.
    const Uint8* keyState;
    // Number of the last joystick button pressed this frame; -1 for none.
    int lastJoyButton;
    // Copy of the last key press of this frame; all zero (type 0) when none.
    SDL_KeyboardEvent lastKey;

private:
    friend class SDL_Events;

    SDL_InputManager();
    ~SDL_InputManager() override;
    SDL_InputManager(const SDL_InputManager&) = delete;
    SDL_InputManager& operator=(const SDL_InputManager&) = delete;

    void initKeyNames();
    // Whether the action indexes the binding arrays; logs the caller's
    // operation when it does not.
    static bool isValidAction(int action, const char* operation);

    static SDL_InputManager* instance;

    // Absolute position of the last motion event, window pixels, y downwards.
    int mouseX;
    int mouseY;
    int mouseDown[MOUSE_BUTTON_COUNT];
    Uint8 mousePressed[MOUSE_BUTTON_COUNT];
    Uint8 mouseReleased[MOUSE_BUTTON_COUNT];
    Sint16 joyAxis[JOY_AXIS_COUNT];
    int joyButton[JOY_BUTTON_COUNT];
    SDL_Joystick* joystick;
    int bindingCode[ACTION_COUNT];
    int bindingType[ACTION_COUNT];
    char keyNames[KEY_COUNT][KEY_NAME_LENGTH];
};

#endif

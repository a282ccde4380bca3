/*
 * Keeps the current state of keyboard, mouse and joystick and answers questions about it, either
 * directly by device code or through actions bound to a code and a device type. SDL_Events writes
 * the device state while draining the queue, and game code reads it afterwards, so beginFrame has
 * to run before the poll or it would wipe what the poll delivered. Held state and axis positions
 * last across frames, while press and release marks live for one frame. Codes are checked when
 * they are read, not when they are bound. One shared instance holds all of this, the bindings
 * included.
 */
#include "platform/SDL_InputManager.h"

#include "core/Log.h"

#include <cstring>
#include <string>

namespace {

// Pairs an SDL key code with its printable name; the code later serves as the row index into
// keyNames.
struct KeyName {
    int key;
    const char* name;
};

// Each entry pairs an SDLK_ constant with its own spelling, so a misspelt name
// does not compile.
#define KEY_NAME(name) { SDLK_##name, #name }

// The order of entries does not matter, since each carries its own code: KEY_NAME(a) becomes {
// SDLK_a, "a" } and fills row 97. A key left out keeps an empty name.
const KeyName KEY_NAMES[] = {
    KEY_NAME(UNKNOWN),
    KEY_NAME(BACKSPACE), KEY_NAME(TAB), KEY_NAME(CLEAR), KEY_NAME(RETURN), KEY_NAME(PAUSE),
    KEY_NAME(ESCAPE),
    KEY_NAME(SPACE), KEY_NAME(EXCLAIM), KEY_NAME(QUOTEDBL), KEY_NAME(HASH), KEY_NAME(DOLLAR),
    KEY_NAME(AMPERSAND), KEY_NAME(QUOTE), KEY_NAME(LEFTPAREN), KEY_NAME(RIGHTPAREN),
    KEY_NAME(ASTERISK), KEY_NAME(PLUS), KEY_NAME(COMMA), KEY_NAME(MINUS), KEY_NAME(PERIOD),
    KEY_NAME(SLASH),
    KEY_NAME(0), KEY_NAME(1), KEY_NAME(2), KEY_NAME(3), KEY_NAME(4),
    KEY_NAME(5), KEY_NAME(6), KEY_NAME(7), KEY_NAME(8), KEY_NAME(9),
    KEY_NAME(COLON), KEY_NAME(SEMICOLON), KEY_NAME(LESS), KEY_NAME(EQUALS), KEY_NAME(GREATER),
    KEY_NAME(QUESTION), KEY_NAME(AT),
    KEY_NAME(LEFTBRACKET), KEY_NAME(BACKSLASH), KEY_NAME(RIGHTBRACKET), KEY_NAME(CARET),
    KEY_NAME(UNDERSCORE), KEY_NAME(BACKQUOTE),
    KEY_NAME(a), KEY_NAME(b), KEY_NAME(c), KEY_NAME(d), KEY_NAME(e), KEY_NAME(f), KEY_NAME(g),
    KEY_NAME(h), KEY_NAME(i), KEY_NAME(j), KEY_NAME(k), KEY_NAME(l), KEY_NAME(m), KEY_NAME(n),
    KEY_NAME(o), KEY_NAME(p), KEY_NAME(q), KEY_NAME(r), KEY_NAME(s), KEY_NAME(t), KEY_NAME(u),
    KEY_NAME(v), KEY_NAME(w), KEY_NAME(x), KEY_NAME(y), KEY_NAME(z),
    KEY_NAME(DELETE),
    KEY_NAME(WORLD_0), KEY_NAME(WORLD_1), KEY_NAME(WORLD_2), KEY_NAME(WORLD_3),
    KEY_NAME(WORLD_4), KEY_NAME(WORLD_5), KEY_NAME(WORLD_6), KEY_NAME(WORLD_7),
    KEY_NAME(WORLD_8), KEY_NAME(WORLD_9), KEY_NAME(WORLD_10), KEY_NAME(WORLD_11),
    KEY_NAME(WORLD_12), KEY_NAME(WORLD_13), KEY_NAME(WORLD_14), KEY_NAME(WORLD_15),
    KEY_NAME(WORLD_16), KEY_NAME(WORLD_17), KEY_NAME(WORLD_18), KEY_NAME(WORLD_19),
    KEY_NAME(WORLD_20), KEY_NAME(WORLD_21), KEY_NAME(WORLD_22), KEY_NAME(WORLD_23),
    KEY_NAME(WORLD_24), KEY_NAME(WORLD_25), KEY_NAME(WORLD_26), KEY_NAME(WORLD_27),
    KEY_NAME(WORLD_28), KEY_NAME(WORLD_29), KEY_NAME(WORLD_30), KEY_NAME(WORLD_31),
    KEY_NAME(WORLD_32), KEY_NAME(WORLD_33), KEY_NAME(WORLD_34), KEY_NAME(WORLD_35),
    KEY_NAME(WORLD_36), KEY_NAME(WORLD_37), KEY_NAME(WORLD_38), KEY_NAME(WORLD_39),
    KEY_NAME(WORLD_40), KEY_NAME(WORLD_41), KEY_NAME(WORLD_42), KEY_NAME(WORLD_43),
    KEY_NAME(WORLD_44), KEY_NAME(WORLD_45), KEY_NAME(WORLD_46), KEY_NAME(WORLD_47),
    KEY_NAME(WORLD_48), KEY_NAME(WORLD_49), KEY_NAME(WORLD_50), KEY_NAME(WORLD_51),
    KEY_NAME(WORLD_52), KEY_NAME(WORLD_53), KEY_NAME(WORLD_54), KEY_NAME(WORLD_55),
    KEY_NAME(WORLD_56), KEY_NAME(WORLD_57), KEY_NAME(WORLD_58), KEY_NAME(WORLD_59),
    KEY_NAME(WORLD_60), KEY_NAME(WORLD_61), KEY_NAME(WORLD_62), KEY_NAME(WORLD_63),
    KEY_NAME(WORLD_64), KEY_NAME(WORLD_65), KEY_NAME(WORLD_66), KEY_NAME(WORLD_67),
    KEY_NAME(WORLD_68), KEY_NAME(WORLD_69), KEY_NAME(WORLD_70), KEY_NAME(WORLD_71),
    KEY_NAME(WORLD_72), KEY_NAME(WORLD_73), KEY_NAME(WORLD_74), KEY_NAME(WORLD_75),
    KEY_NAME(WORLD_76), KEY_NAME(WORLD_77), KEY_NAME(WORLD_78), KEY_NAME(WORLD_79),
    KEY_NAME(WORLD_80), KEY_NAME(WORLD_81), KEY_NAME(WORLD_82), KEY_NAME(WORLD_83),
    KEY_NAME(WORLD_84), KEY_NAME(WORLD_85), KEY_NAME(WORLD_86), KEY_NAME(WORLD_87),
    KEY_NAME(WORLD_88), KEY_NAME(WORLD_89), KEY_NAME(WORLD_90), KEY_NAME(WORLD_91),
    KEY_NAME(WORLD_92), KEY_NAME(WORLD_93), KEY_NAME(WORLD_94), KEY_NAME(WORLD_95),
    KEY_NAME(KP0), KEY_NAME(KP1), KEY_NAME(KP2), KEY_NAME(KP3), KEY_NAME(KP4),
    KEY_NAME(KP5), KEY_NAME(KP6), KEY_NAME(KP7), KEY_NAME(KP8), KEY_NAME(KP9),
    KEY_NAME(KP_PERIOD), KEY_NAME(KP_DIVIDE), KEY_NAME(KP_MULTIPLY), KEY_NAME(KP_MINUS),
    KEY_NAME(KP_PLUS), KEY_NAME(KP_ENTER), KEY_NAME(KP_EQUALS),
    KEY_NAME(UP), KEY_NAME(DOWN), KEY_NAME(RIGHT), KEY_NAME(LEFT), KEY_NAME(INSERT),
    KEY_NAME(HOME), KEY_NAME(END), KEY_NAME(PAGEUP), KEY_NAME(PAGEDOWN),
    KEY_NAME(F1), KEY_NAME(F2), KEY_NAME(F3), KEY_NAME(F4), KEY_NAME(F5),
    KEY_NAME(F6), KEY_NAME(F7), KEY_NAME(F8), KEY_NAME(F9), KEY_NAME(F10),
    KEY_NAME(F11), KEY_NAME(F12), KEY_NAME(F13), KEY_NAME(F14), KEY_NAME(F15),
    KEY_NAME(NUMLOCK), KEY_NAME(CAPSLOCK), KEY_NAME(SCROLLOCK), KEY_NAME(RSHIFT),
    KEY_NAME(LSHIFT), KEY_NAME(RCTRL), KEY_NAME(LCTRL), KEY_NAME(RALT), KEY_NAME(LALT),
    KEY_NAME(RMETA), KEY_NAME(LMETA), KEY_NAME(LSUPER), KEY_NAME(RSUPER), KEY_NAME(MODE),
    KEY_NAME(COMPOSE), KEY_NAME(HELP), KEY_NAME(PRINT), KEY_NAME(SYSREQ), KEY_NAME(BREAK),
    KEY_NAME(MENU), KEY_NAME(POWER), KEY_NAME(EURO), KEY_NAME(UNDO),
};

#undef KEY_NAME

// The modifier states that belong to no held key.
const int LOCK_MODIFIERS = KMOD_CAPS | KMOD_NUM;

// Codes from events and callers index fixed arrays; taken as unsigned, a
// negative code fails the same test as one past the end.
bool fitsIn(int index, int count)
{
    // With a count of 8, index -1 converts to the largest unsigned value and fails, 7 passes and 8
    // fails. The count itself must not be negative.
    return static_cast<unsigned>(index) < static_cast<unsigned>(count);
}

}  // namespace

SDL_InputManager* SDL_InputManager::instance = nullptr;

// lastJoyButton starts at -1 because 0 is a real button number. The joystick stays null until
// initJoystick runs, and keyState points at SDL's own live array rather than at a copy.
SDL_InputManager::SDL_InputManager()
    : keyState(SDL_GetKeyState(nullptr)),
      lastJoyButton(-1),
      lastKey(),
      mouseX(0),
      mouseY(0),
      mouseDown(),
      mousePressed(),
      mouseReleased(),
      joyAxis(),
      joyButton(),
      joystick(nullptr),
      bindingCode(),
      bindingType()
{
    initKeyNames();
}

SDL_InputManager::~SDL_InputManager() = default;

SDL_InputManager* SDL_InputManager::getInstance()
{
    if (!instance)
        instance = new SDL_InputManager();
    return instance;
}

// Clearing the pointer lets a later getInstance build a fresh manager, without the old bindings.
// SDL_Events takes its input pointer once, when it is built, so a pump that outlives this call
// still points at the deleted manager.
void SDL_InputManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

void SDL_InputManager::initKeyNames()
{
    // Zeroing the whole table first does two jobs: unlisted codes read as "", and the last byte of
    // each row stays 0, which strncpy does not guarantee for a name that fills its limit. Longer
    // names are cut to KEY_NAME_LENGTH - 1 characters.
    std::memset(keyNames, 0, sizeof keyNames);
    for (const KeyName& entry : KEY_NAMES)
        std::strncpy(keyNames[entry.key], entry.name, KEY_NAME_LENGTH - 1);
}

void SDL_InputManager::initJoystick()
{
    // Has SDL deliver joystick changes through the event queue, which is where SDL_Events picks
    // them up.
    SDL_JoystickEventState(SDL_ENABLE);
    // Opens the first device; SDL returns null when it cannot, and the axes then simply stay at
    // the zeros set below.
    joystick = SDL_JoystickOpen(0);
    std::memset(&lastKey, 0, sizeof lastKey);
    std::memset(joyAxis, 0, sizeof joyAxis);
}

void SDL_InputManager::releaseHeldKeys()
{
    // Setting the mode again releases every held key (SDL posts their
    // key-ups), and then the new window reads the keyboard afresh through its
    // focus events, so a key that is still down reads held in it without any
    // press there. Those events are already waiting: let them land first,
    // then undo what they set.
    SDL_PumpEvents();
    // This clears SDL's internal array in place, so keyState, which points into it, sees the keys
    // released too.
    std::memset(SDL_GetKeyState(nullptr), 0, KEY_COUNT);
    // Caps Lock and Num Lock are toggles and must survive, while Shift, Ctrl and the like go with
    // their keys: left Shift plus Caps Lock, 0x2001, masked with 0x3000 leaves 0x2000.
    SDL_SetModState(static_cast<SDLMod>(SDL_GetModState() & LOCK_MODIFIERS));
}

// Forgets what happened only in the previous frame. mouseDown and joyAxis are left alone on
// purpose of their meaning: SDL reports changes only, so a button still held or a stick still
// tilted sends no new event to restore them.
void SDL_InputManager::beginFrame()
{
    std::memset(mousePressed, 0, sizeof mousePressed);
    std::memset(mouseReleased, 0, sizeof mouseReleased);
    std::memset(&lastKey, 0, sizeof lastKey);
    std::memset(joyButton, 0, sizeof joyButton);
    lastJoyButton = -1;
}

bool SDL_InputManager::isValidAction(int action, const char* operation)
{
    if (fitsIn(action, ACTION_COUNT))
        return true;
    LOG_ERROR(std::string(operation) + ": no such input action " + std::to_string(action) + "\n");
    return false;
}

// The meaning of the result depends on the binding: a key or mouse button gives its held state, a
// mouse axis the absolute position, a joystick axis its last reported value. A code outside its
// device's range reads as 0, the same as an idle control.
int SDL_InputManager::getAction(int action) const
{
    if (!isValidAction(action, "getAction"))
        return 0;
    const int code = bindingCode[action];
    switch (bindingType[action]) {
    case KEY_BINDING:
        return fitsIn(code, KEY_COUNT) ? keyState[code] : 0;
    case MOUSE_AXIS_BINDING:
        return getMouseAxis(code);
    case MOUSE_BUTTON_BINDING:
        return isMouseButtonDown(code);
    case JOY_AXIS_BINDING:
        return fitsIn(code, JOY_AXIS_COUNT) ? joyAxis[code] : 0;
    case JOY_BUTTON_BINDING:
        // Unlike a key or mouse button, this reads non-zero only in the frame of the press,
        // because beginFrame clears joyButton even while the button stays down.
        return fitsIn(code, JOY_BUTTON_COUNT) ? joyButton[code] : 0;
    default:
        LOG_ERROR("ERROR CODE: 0xF0C1C...umm there's no such type of thing type for the button thing\n\r");
        return 0;
    }
}

// Replaces the action's earlier binding. Code and type are stored unchecked; a bad code reads as 0
// in getAction, and an unknown type logs an error on every read. Several actions may share one
// code.
void SDL_InputManager::bind(int code, int action, int type)
{
    if (!isValidAction(action, "bind"))
        return;
    bindingCode[action] = code;
    bindingType[action] = type;
}

int SDL_InputManager::getBindingCode(int action) const
{
    return isValidAction(action, "getBindingCode") ? bindingCode[action] : 0;
}

int SDL_InputManager::getBindingType(int action) const
{
    // The 0 returned for an invalid action looks the same as a stored 0; only the logged error
    // tells them apart.
    return isValidAction(action, "getBindingType") ? bindingType[action] : 0;
}

// Never null. The text belongs to the manager's table, so the pointer is good only as long as the
// instance exists.
const char* SDL_InputManager::getKeyName(int key) const
{
    return fitsIn(key, KEY_COUNT) ? keyNames[key] : "";
}

int SDL_InputManager::getMouseAxis(int axis) const
{
    switch (axis) {
    case 0:
        return mouseX;
    case 1:
        return mouseY;
    default:
        return 0;
    }
}

int SDL_InputManager::isMouseButtonDown(int button) const
{
    return fitsIn(button, MOUSE_BUTTON_COUNT) ? mouseDown[button] : 0;
}

// A click that begins and ends within one frame is still seen here, although isMouseButtonDown
// already reads 0 by then.
bool SDL_InputManager::wasMouseButtonPressed(int button) const
{
    return fitsIn(button, MOUSE_BUTTON_COUNT) && mousePressed[button];
}

bool SDL_InputManager::wasMouseButtonReleased(int button) const
{
    return fitsIn(button, MOUSE_BUTTON_COUNT) && mouseReleased[button];
}

void SDL_InputManager::clearMouseButtons()
{
    // Only the held state goes; this frame's press and release marks remain until beginFrame. A
    // button physically still down reads as up until its next press event.
    std::memset(mouseDown, 0, sizeof mouseDown);
}

SDL_Joystick* SDL_InputManager::getJoystick() const
{
    return joystick;
}

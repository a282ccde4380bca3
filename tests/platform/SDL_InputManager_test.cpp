/*
 * Checks the input manager's bindings: an action is tied to a code and a device type, and
 * getAction reads that device's current state. Tests fill the state by pushing events and calling
 * frame(), or by pointing keyState at an array of their own, then bind an action and read it. They
 * also pin down the edges: codes past an array read 0, unknown types and actions are logged and
 * read 0, and the key name table is checked by samples and by its total. No key press may be
 * polled while a test's own key array is in use, since that makes the pump fetch SDL's array
 * again.
 */
#include "DummyVideoTest.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

using Input = SDL_InputManager;

// Compared word for word with the log, including the unusual line ending.
const char* const NO_SUCH_TYPE_LINE =
    "ERROR CODE: 0xF0C1C...umm there's no such type of thing type for the button thing\n\r";

}  // namespace

using InputManagerTest = DummyVideoTest;

TEST_F(InputManagerTest, StartsWithDefinedStateAndIsRecreatedAfterDestroy)
{
    // A binding other than the default, so that state carried over into the new manager would
    // show.
    input->bind(SDLK_s, 5, Input::JOY_BUTTON_BINDING);
    // The pump goes first because it points at the manager. From here on the fixture's input
    // pointer is stale, so the test uses fresh.
    SDL_Events::destroyInstance();
    SDL_InputManager::destroyInstance();
    SDL_InputManager::destroyInstance();

    Input* fresh = SDL_InputManager::getInstance();
    EXPECT_EQ(fresh->keyState, SDL_GetKeyState(nullptr));
    EXPECT_EQ(fresh->getMouseAxis(0), 0);
    EXPECT_EQ(fresh->getMouseAxis(1), 0);
    EXPECT_EQ(fresh->lastJoyButton, -1);
    EXPECT_EQ(fresh->lastKey.type, 0);
    EXPECT_EQ(fresh->getJoystick(), nullptr);
    for (int action = 0; action < Input::ACTION_COUNT; ++action) {
        EXPECT_EQ(fresh->getBindingCode(action), 0) << action;
        EXPECT_EQ(fresh->getBindingType(action), Input::KEY_BINDING) << action;
    }
}

// Uses no fixture, so it creates the manager on first use and destroys it at the end itself.
TEST(KeyNames, MatchSdlSpellingOfTheDeclaredSymbols)
{
    const struct {
        int key;
        const char* name;
    } cases[] = {
        {0, "UNKNOWN"},  {8, "BACKSPACE"}, {27, "ESCAPE"},  {36, "DOLLAR"},     {37, ""},
        {48, "0"},       {64, "AT"},       {65, ""},        {96, "BACKQUOTE"},  {97, "a"},
        {122, "z"},      {127, "DELETE"},  {128, ""},       {160, "WORLD_0"},   {255, "WORLD_95"},
        {256, "KP0"},    {266, "KP_PERIOD"}, {272, "KP_EQUALS"}, {273, "UP"},  {281, "PAGEDOWN"},
        {296, "F15"},    {297, ""},        {299, ""},       {302, "SCROLLOCK"}, {306, "LCTRL"},
        {322, "UNDO"},   {323, ""},        {-1, ""},        {100000, ""},
    };
    Input* input = SDL_InputManager::getInstance();
    // Keys in the gaps of the table, such as 37 and 297, and keys outside it, such as -1 and
    // 100000, give an empty string and not a null pointer.
    for (const auto& c : cases)
        EXPECT_STREQ(input->getKeyName(c.key), c.name) << "key " << c.key;

    int named = 0;
    for (int key = 0; key < Input::KEY_COUNT; ++key) {
        const std::size_t length = std::strlen(input->getKeyName(key));
        // Strictly less, which leaves room for the terminating zero.
        EXPECT_LT(length, static_cast<std::size_t>(Input::KEY_NAME_LENGTH)) << key;
        named += length > 0;
    }
    // The total catches a name added or lost at a key that the samples above do not cover.
    EXPECT_EQ(named, 232);
    SDL_InputManager::destroyInstance();
}

TEST_F(InputManagerTest, KeyBindingReadsTheHeldStateEveryFrame)
{
    // Takes the place of SDL's key state, so the test can hold and release a key without events.
    Uint8 keys[Input::KEY_COUNT] = {};
    input->keyState = keys;
    input->bind(SDLK_a, 4, Input::KEY_BINDING);

    keys[SDLK_a] = 1;
    // beginFrame must not clear keys: a held key reads 1 in each frame until it is let go.
    for (int held = 0; held < 3; ++held) {
        input->beginFrame();
        EXPECT_EQ(input->getAction(4), 1) << "frame " << held;
    }
    keys[SDLK_a] = 0;
    // Read without a new frame: the binding looks straight into the array.
    EXPECT_EQ(input->getAction(4), 0);
}

TEST_F(InputManagerTest, EachBindingTypeReadsItsDevice)
{
    pushMouseMotion(640, 17);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    pushJoyAxis(2, -12345);
    pushJoyButton(SDL_JOYBUTTONDOWN, 9);
    frame();

    const struct {
        int type;
        int code;
        // What getAction gives in the frame of the events, and below it what it gives one frame
        // later without new events.
        int firstFrame;
        int nextFrame;
    } cases[] = {
        {Input::MOUSE_AXIS_BINDING, 0, 640, 640},
        {Input::MOUSE_AXIS_BINDING, 1, 17, 17},
        {Input::MOUSE_BUTTON_BINDING, SDL_BUTTON_RIGHT, 1, 1},
        {Input::MOUSE_BUTTON_BINDING, SDL_BUTTON_LEFT, 0, 0},
        {Input::JOY_AXIS_BINDING, 2, -12345, -12345},
        {Input::JOY_AXIS_BINDING, 1, 0, 0},
        {Input::JOY_BUTTON_BINDING, 9, 1, 0},
        {Input::JOY_BUTTON_BINDING, 8, 0, 0},
    };
    for (const auto& c : cases) {
        // One action is bound to each device in turn, so the differing results come from the
        // binding alone.
        input->bind(c.code, 3, c.type);
        EXPECT_EQ(input->getBindingType(3), c.type);
        EXPECT_EQ(input->getBindingCode(3), c.code);
        EXPECT_EQ(input->getAction(3), c.firstFrame) << "type " << c.type << " code " << c.code;
    }
    // Of the cases above, just joystick button 9 changes, from 1 to 0: a joystick press lasts one
    // frame, while axes and held mouse buttons stay.
    frame();
    for (const auto& c : cases) {
        input->bind(c.code, 3, c.type);
        EXPECT_EQ(input->getAction(3), c.nextFrame) << "type " << c.type << " code " << c.code;
    }
}

TEST_F(InputManagerTest, TwoJoystickPressesInOneFrameBothRead)
{
    input->bind(2, 4, Input::JOY_BUTTON_BINDING);
    input->bind(7, 5, Input::JOY_BUTTON_BINDING);
    pushJoyButton(SDL_JOYBUTTONDOWN, 7);
    // Pressed in the order 7, 2. Each press has its own slot, so both read 1, while lastJoyButton
    // keeps the later one.
    pushJoyButton(SDL_JOYBUTTONDOWN, 2);
    frame();
    EXPECT_EQ(input->getAction(4), 1);
    EXPECT_EQ(input->getAction(5), 1);
    EXPECT_EQ(input->lastJoyButton, 2);
}

// With every slot of every array set and the key array followed by more held
// keys, an unbounded read past an array would return something other than 0.
TEST_F(InputManagerTest, CodesOutsideTheirArraysReadZero)
{
    // The 64 extra bytes give a read at KEY_COUNT a known 1 to find, so a result of 0 proves that
    // the range was checked.
    Uint8 keys[Input::KEY_COUNT + 64];
    std::memset(keys, 1, sizeof keys);
    input->keyState = keys;
    pushMouseMotion(300, 200);
    for (int button = 0; button < Input::MOUSE_BUTTON_COUNT; ++button) {
        pushMouseButton(SDL_MOUSEBUTTONDOWN, static_cast<Uint8>(button));
        // One loop serves both devices because the mouse and the joystick have 12 buttons each.
        pushJoyButton(SDL_JOYBUTTONDOWN, static_cast<Uint8>(button));
    }
    for (int axis = 0; axis < Input::JOY_AXIS_COUNT; ++axis)
        pushJoyAxis(static_cast<Uint8>(axis), 30000);
    frame();

    const struct {
        int type;
        int code;
    } cases[] = {
        {Input::KEY_BINDING, Input::KEY_COUNT},  {Input::KEY_BINDING, -1},
        {Input::MOUSE_AXIS_BINDING, 2},          {Input::MOUSE_AXIS_BINDING, -1},
        {Input::MOUSE_BUTTON_BINDING, 12},       {Input::MOUSE_BUTTON_BINDING, -1},
        {Input::JOY_AXIS_BINDING, 4},            {Input::JOY_AXIS_BINDING, -1},
        {Input::JOY_BUTTON_BINDING, 12},         {Input::JOY_BUTTON_BINDING, -1},
    };
    // The cases take the first code past each array and -1, so both ends of the range check are
    // tried.
    for (const auto& c : cases) {
        input->bind(c.code, 0, c.type);
        EXPECT_EQ(input->getAction(0), 0) << "type " << c.type << " code " << c.code;
    }
    // The direct queries check their range too, not just the path through getAction.
    for (const int button : {12, 13, -1, -12}) {
        EXPECT_EQ(input->isMouseButtonDown(button), 0) << button;
        EXPECT_FALSE(input->wasMouseButtonPressed(button)) << button;
        EXPECT_FALSE(input->wasMouseButtonReleased(button)) << button;
    }
    EXPECT_EQ(input->getMouseAxis(-1), 0);
    EXPECT_EQ(input->getMouseAxis(2), 0);
    // The last slot of each array is still in reach.
    input->bind(Input::KEY_COUNT - 1, 0, Input::KEY_BINDING);
    EXPECT_EQ(input->getAction(0), 1);
    // Button 11 is the last of 12; a range check that is one too strict would fail here.
    EXPECT_EQ(input->isMouseButtonDown(11), 1);
}

TEST_F(InputManagerTest, UnknownBindingTypeLogsAndReadsZero)
{
    for (const int type : {7, 5, -1}) {
        // bind accepts a type it does not know; the complaint comes when the action is read. The
        // capture starts after this call, so the logged line is getAction's.
        input->bind(1, 2, type);
        testing::internal::CaptureStdout();
        EXPECT_EQ(input->getAction(2), 0);
        const std::string log = testing::internal::GetCapturedStdout();
        // rfind from position 0 matches at the start alone. The source line number that follows is
        // left open, so edits to that source do not break the test.
        EXPECT_EQ(log.rfind("<ERROR> [SDL_InputManager.cpp:", 0), 0u) << log;
        EXPECT_NE(log.find(std::string("]\t") + NO_SUCH_TYPE_LINE), std::string::npos) << log;
    }
}

TEST_F(InputManagerTest, ActionsOutsideTheSevenAreRefusedWithALogLine)
{
    // Gives the seven actions the codes 100 to 106, so a refused call that still wrote somewhere
    // would show in the last loop.
    for (int action = 0; action < Input::ACTION_COUNT; ++action)
        input->bind(100 + action, action, Input::MOUSE_BUTTON_BINDING);

    // 7 is the first action past the end; the others lie further out or below zero.
    for (const int action : {7, 12, -1, 1 << 20}) {
        testing::internal::CaptureStdout();
        input->bind(SDLK_z, action, Input::KEY_BINDING);
        // The refused reads return 0, and each of the four calls logs under its own name.
        EXPECT_EQ(input->getAction(action), 0);
        EXPECT_EQ(input->getBindingCode(action), 0);
        EXPECT_EQ(input->getBindingType(action), 0);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("bind: no such input action " + std::to_string(action) + "\n"), std::string::npos)
            << log;
        EXPECT_NE(log.find("getAction: no such input action"), std::string::npos) << log;
        EXPECT_NE(log.find("getBindingCode: no such input action"), std::string::npos) << log;
        EXPECT_NE(log.find("getBindingType: no such input action"), std::string::npos) << log;
    }
    for (int action = 0; action < Input::ACTION_COUNT; ++action) {
        EXPECT_EQ(input->getBindingCode(action), 100 + action) << action;
        EXPECT_EQ(input->getBindingType(action), Input::MOUSE_BUTTON_BINDING) << action;
    }
}

TEST_F(InputManagerTest, ClearMouseButtonsReleasesHeldButtonsOnly)
{
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    // The wheel arrives as an ordinary button press, so it can be held and cleared like the
    // others.
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELDOWN);
    frame();
    input->clearMouseButtons();
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_WHEELDOWN), 0);
    // Only the held state is cleared; the mark of a press in this frame stays until the next
    // beginFrame.
    EXPECT_TRUE(input->wasMouseButtonPressed(SDL_BUTTON_LEFT));
}

TEST_F(InputManagerTest, InitJoystickClearsTheLastKeyAndTheAxes)
{
    pushJoyAxis(0, 4000);
    pushKey(SDL_KEYDOWN, SDLK_RETURN);
    frame();
    input->bind(0, 1, Input::JOY_AXIS_BINDING);
    // Shows that the axis was set at all; otherwise the zero below would prove nothing.
    ASSERT_EQ(input->getAction(1), 4000);

    input->initJoystick();
    EXPECT_EQ(input->getAction(1), 0);
    EXPECT_EQ(input->lastKey.type, 0);
    // Checked only where no joystick is attached, as the result depends on the machine.
    if (SDL_NumJoysticks() == 0) {
        EXPECT_EQ(input->getJoystick(), nullptr);
    }
}

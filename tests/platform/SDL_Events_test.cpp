/*
 * Follows events from SDL's queue through the pump into the input manager. Most tests push events,
 * run frame() and read the manager back; the next frame() then shows what is held and what lasts a
 * single frame. Tests about events that must change nothing take a snapshot with deviceState, poll
 * again without beginFrame, and compare. Two setups go further: a console that may take key
 * presses before the manager sees them, and a file of joystick records that SDL reads as a device.
 */
#include "DummyVideoTest.h"

#include "game/GlobalState.h"
#include "support/TestTree.h"

#include <SDL_console/SDL_console.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Input = SDL_InputManager;

// Every value the input manager shows for the mouse and the joystick, read
// through its own operations, so that a write anywhere in those arrays shows.
std::vector<int> deviceState(Input* input)
{
    // With 12 mouse buttons, 4 axes and 12 joystick buttons this gives 3 + 36 + 4 + 12 = 55
    // values, in a fixed order so that two snapshots compare directly.
    std::vector<int> state{input->getMouseAxis(0), input->getMouseAxis(1), input->lastJoyButton};
    for (int button = 0; button < Input::MOUSE_BUTTON_COUNT; ++button) {
        state.push_back(input->isMouseButtonDown(button));
        state.push_back(input->wasMouseButtonPressed(button));
        state.push_back(input->wasMouseButtonReleased(button));
    }
    // Joystick state is read here through getAction, so action 0 is borrowed and bound to one axis
    // or button after another. Its own binding is saved now and put back at the end, which leaves
    // the snapshot without side effects.
    const int code = input->getBindingCode(0);
    const int type = input->getBindingType(0);
    for (int axis = 0; axis < Input::JOY_AXIS_COUNT; ++axis) {
        input->bind(axis, 0, Input::JOY_AXIS_BINDING);
        state.push_back(input->getAction(0));
    }
    for (int button = 0; button < Input::JOY_BUTTON_COUNT; ++button) {
        input->bind(button, 0, Input::JOY_BUTTON_BINDING);
        state.push_back(input->getAction(0));
    }
    input->bind(code, 0, type);
    return state;
}

int queuedEvents()
{
    // With a null array SDL just looks for events and removes none; 0 means that the queue is
    // empty.
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_ALLEVENTS);
}

}  // namespace

using EventsTest = DummyVideoTest;

TEST_F(EventsTest, PumpWritesIntoTheInputManagerAndLeavesItWhenDestroyed)
{
    EXPECT_EQ(input, SDL_InputManager::getInstance());
    // A binding that serves as a marker: it survives only if destroying the pump leaves the input
    // manager alone.
    input->bind(SDLK_d, 6, Input::KEY_BINDING);

    SDL_Events::destroyInstance();
    // A second destroy, with no pump left, must do no harm.
    SDL_Events::destroyInstance();
    EXPECT_EQ(SDL_InputManager::getInstance()->getBindingCode(6), SDLK_d);
    EXPECT_EQ(SDL_Events::getInstance()->input, SDL_InputManager::getInstance());
}

TEST_F(EventsTest, MouseEventsAccumulateInAFrameAndHeldButtonsCarryOver)
{
    pushMouseMotion(700, 20);
    // The later motion wins: the axes hold a position, not a sum.
    pushMouseMotion(123, 456);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    // Press and release fall in the same frame, so both marks are set although the button ends up
    // not held.
    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    frame();
    EXPECT_EQ(input->getMouseAxis(0), 123);
    EXPECT_EQ(input->getMouseAxis(1), 456);
    EXPECT_TRUE(input->wasMouseButtonPressed(SDL_BUTTON_LEFT));
    EXPECT_TRUE(input->wasMouseButtonReleased(SDL_BUTTON_LEFT));
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_LEFT), 0);
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_RIGHT), 1);
    EXPECT_TRUE(input->wasMouseButtonPressed(SDL_BUTTON_RIGHT));
    EXPECT_FALSE(input->wasMouseButtonReleased(SDL_BUTTON_RIGHT));

    // A frame with no events: the marks are cleared, while the position and the held button stay.
    frame();
    EXPECT_EQ(input->getMouseAxis(0), 123);
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_RIGHT), 1);
    EXPECT_FALSE(input->wasMouseButtonPressed(SDL_BUTTON_RIGHT));
    EXPECT_FALSE(input->wasMouseButtonPressed(SDL_BUTTON_LEFT));
    EXPECT_FALSE(input->wasMouseButtonReleased(SDL_BUTTON_LEFT));

    pushMouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT);
    frame();
    EXPECT_EQ(input->isMouseButtonDown(SDL_BUTTON_RIGHT), 0);
    EXPECT_TRUE(input->wasMouseButtonReleased(SDL_BUTTON_RIGHT));
}

TEST_F(EventsTest, KeyPressIsCopiedWholeAndRefetchesTheKeyState)
{
    // An array that is not SDL's own, so the pointer comparison below passes only if the key press
    // made the pump fetch SDL's array again.
    const Uint8 stale[Input::KEY_COUNT] = {};
    input->keyState = stale;

    pushKey(SDL_KEYDOWN, SDLK_m, KMOD_LSHIFT, 'M');
    // Two presses in one frame: lastKey keeps the second one, with its scancode, modifiers and
    // character.
    pushKey(SDL_KEYDOWN, SDLK_q, KMOD_LSHIFT, 'Q');
    frame();
    EXPECT_EQ(input->keyState, SDL_GetKeyState(nullptr));
    EXPECT_EQ(input->lastKey.type, SDL_KEYDOWN);
    EXPECT_EQ(input->lastKey.state, SDL_PRESSED);
    EXPECT_EQ(input->lastKey.keysym.scancode, 42);
    EXPECT_EQ(input->lastKey.keysym.sym, SDLK_q);
    EXPECT_EQ(input->lastKey.keysym.mod, KMOD_LSHIFT);
    EXPECT_EQ(input->lastKey.keysym.unicode, 'Q');

    frame();
    // beginFrame emptied lastKey; type 0 is how a frame without a key press reads.
    EXPECT_EQ(input->lastKey.type, 0);
    EXPECT_EQ(input->lastKey.keysym.sym, SDLK_UNKNOWN);
}

TEST_F(EventsTest, ReleasesQuitAndOtherEventsAreDrainedWithoutEffect)
{
    pushMouseMotion(50, 60);
    pushMouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    pushJoyButton(SDL_JOYBUTTONDOWN, 3);
    pushJoyAxis(0, 900);
    frame();
    // Taken after a frame that set a position, a mouse button, a joystick button and an axis, so a
    // stray reset would show as well as a stray write.
    const std::vector<int> before = deviceState(input);

    pushKey(SDL_KEYUP, SDLK_a);
    pushJoyButton(SDL_JOYBUTTONUP, 3);
    pushQuit();
    SDL_Event focus{};
    focus.active.type = SDL_ACTIVEEVENT;
    focus.active.gain = 0;
    ASSERT_EQ(SDL_PushEvent(&focus), 0);
    // Polls without beginFrame, which would clear the marks and the joystick pulse and so change
    // the snapshot by itself.
    SDL_Events::getInstance()->poll();

    EXPECT_EQ(queuedEvents(), 0);
    EXPECT_EQ(input->lastKey.type, 0);
    // Joystick button 3 still reads 1 here: its release is ignored, and the pulse ends with the
    // next beginFrame.
    EXPECT_EQ(deviceState(input), before);
}

TEST_F(EventsTest, JoystickAxisHoldsItsValueAndButtonsPulse)
{
    // The lowest Sint16 value on the last axis, and below it the last button, so the ends of both
    // arrays are in use.
    pushJoyAxis(3, -32768);
    pushJoyButton(SDL_JOYBUTTONDOWN, 11);
    frame();
    // Binding after the frame works because getAction looks up the device state when it is called.
    input->bind(3, 2, Input::JOY_AXIS_BINDING);
    input->bind(11, 4, Input::JOY_BUTTON_BINDING);
    EXPECT_EQ(input->getAction(2), -32768);
    EXPECT_EQ(input->getAction(4), 1);
    EXPECT_EQ(input->lastJoyButton, 11);

    frame();
    EXPECT_EQ(input->getAction(2), -32768);
    EXPECT_EQ(input->getAction(4), 0);
    // -1 stands for no press in this frame, since 0 is a valid button number.
    EXPECT_EQ(input->lastJoyButton, -1);
}

// The arrays hold 12 mouse buttons, 4 joystick axes and 12 joystick buttons;
// SDL numbers past them (a mouse with many buttons, a gamepad with many axes)
// must not write into the state beside them.
TEST_F(EventsTest, NumbersPastTheArraysChangeNothing)
{
    pushMouseMotion(321, 123);
    // Pressing every other button leaves a pattern of ones and zeros, and each axis gets its own
    // value (1000 to 1003), so a write to a wrong slot is likely to alter the snapshot.
    for (Uint8 button = 0; button < Input::MOUSE_BUTTON_COUNT; button += 2)
        pushMouseButton(SDL_MOUSEBUTTONDOWN, button);
    pushMouseButton(SDL_MOUSEBUTTONUP, 5);
    for (Uint8 axis = 0; axis < Input::JOY_AXIS_COUNT; ++axis)
        pushJoyAxis(axis, static_cast<Sint16>(1000 + axis));
    pushJoyButton(SDL_JOYBUTTONDOWN, 0);
    pushJoyButton(SDL_JOYBUTTONDOWN, 6);
    frame();
    const std::vector<int> before = deviceState(input);

    // 12 is the first number past the array and 255 the largest that the event's Uint8 can carry.
    for (const Uint8 button : {12, 13, 200, 255}) {
        pushMouseButton(SDL_MOUSEBUTTONDOWN, button);
        pushMouseButton(SDL_MOUSEBUTTONUP, button);
    }
    for (const Uint8 axis : {4, 5, 255})
        pushJoyAxis(axis, -7);
    for (const Uint8 button : {12, 15, 255})
        pushJoyButton(SDL_JOYBUTTONDOWN, button);
    SDL_Events::getInstance()->poll();

    EXPECT_EQ(deviceState(input), before);
    // The refused presses do not replace the last valid button either.
    EXPECT_EQ(input->lastJoyButton, 6);
}

namespace {

// A console font sheet: one row of 256 glyphs of 8 x 14 pixels.
std::string writeConsoleFont(const TestTree& tree)
{
    // The sheet is 256 * 8 = 2048 pixels wide and 14 high.
    SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 256 * 8, 14, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
    const std::string path = tree.path("ConsoleFont.bmp");
    SDL_SaveBMP(sheet, path.c_str());
    SDL_FreeSurface(sheet);
    return path;
}

class ConsoleEventsTest : public DummyVideoTest {
protected:
    void SetUp() override
    {
        DummyVideoTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one has to
        // stop by itself.
        if (HasFatalFailure())
            return;
        SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        ASSERT_NE(screen, nullptr) << SDL_GetError();
        SDL_Rect area{0, 0, 800, 300};
        console = CON_Init(writeConsoleFont(tree).c_str(), screen, 20, area);
        ASSERT_NE(console, nullptr);
        // Makes this console the one that receives key events.
        CON_Topmost(console);
    }

    void TearDown() override
    {
        // TearDown also runs after a SetUp that failed early, when there may be no console. It is
        // destroyed before the base class shuts SDL down, and the pointer, declared outside the
        // fixture, is cleared for later tests.
        if (console)
            CON_Destroy(console);
        console = nullptr;
        DummyVideoTest::TearDown();
    }

    TestTree tree;
};

}  // namespace

TEST_F(ConsoleEventsTest, VisibleConsoleKeepsTheKeysItUsesAndPassesTheRest)
{
    CON_Show(console);
    ASSERT_TRUE(CON_isVisible(console));

    pushKey(SDL_KEYDOWN, SDLK_a, KMOD_NONE, 'a');
    frame();
    // The character went into the command line, so the manager saw no key press.
    EXPECT_EQ(input->lastKey.type, 0);
    EXPECT_STREQ(console->LCommand, "a");

    // The console leaves alt sequences and everything but key presses alone.
    pushKey(SDL_KEYDOWN, SDLK_x, KMOD_LALT, 'x');
    // A key with alt held and a mouse motion both pass the visible console and reach the manager.
    pushMouseMotion(10, 20);
    frame();
    EXPECT_EQ(input->lastKey.keysym.sym, SDLK_x);
    EXPECT_EQ(input->getMouseAxis(1), 20);
    EXPECT_STREQ(console->LCommand, "a");

    CON_Hide(console);
    ASSERT_FALSE(CON_isVisible(console));
    pushKey(SDL_KEYDOWN, SDLK_b, KMOD_NONE, 'b');
    frame();
    EXPECT_EQ(input->lastKey.keysym.sym, SDLK_b);
    // Once hidden, the console takes no keys: the b reaches the manager and the command line keeps
    // its text.
    EXPECT_STREQ(console->LCommand, "a");
}

namespace {

// The record the Linux joystick interface delivers: time, value, type, number.
struct JoystickRecord {
    std::uint32_t time;
    std::int16_t value;
    std::uint8_t type;
    std::uint8_t number;
};
// SDL reads the file in units of this size, so padding would shift each record after the first.
static_assert(sizeof(JoystickRecord) == 8, "the joystick record is 8 bytes");

const std::uint8_t JS_BUTTON = 1;
const std::uint8_t JS_AXIS = 2;

std::string joystickFile(const std::vector<JoystickRecord>& records)
{
    std::string bytes(records.size() * sizeof(JoystickRecord), '\0');
    // Copies the records as they lie in memory, in native byte order, as a device would deliver
    // them. Three records give 24 bytes.
    std::memcpy(bytes.data(), records.data(), bytes.size());
    return bytes;
}

}  // namespace

// SDL takes a regular file named by SDL_JOYSTICK_DEVICE for a joystick with
// two axes and two buttons and reads its records as the device's events.
TEST_F(EventsTest, JoystickEventsFromADeviceReachTheInputManager)
{
    TestTree tree;
    const std::string device = tree.write(
        "js0", joystickFile({{10, 1, JS_BUTTON, 1}, {20, -20000, JS_AXIS, 0}, {30, 5000, JS_AXIS, 1}}));
    // The fixture has already started the joystick subsystem, and SDL looks for devices as that
    // starts. It is stopped and started again so that the variable takes effect.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    setenv("SDL_JOYSTICK_DEVICE", device.c_str(), 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    // SDL has taken the name by now; unsetting it keeps the file out of later starts in this
    // process.
    unsetenv("SDL_JOYSTICK_DEVICE");

    // Opens the joystick, and comes before the first frame because it also resets the axes.
    input->initJoystick();
    ASSERT_NE(input->getJoystick(), nullptr) << SDL_GetError();
    input->bind(1, 5, Input::JOY_BUTTON_BINDING);
    input->bind(0, 2, Input::JOY_AXIS_BINDING);
    input->bind(1, 1, Input::JOY_AXIS_BINDING);

    frame();
    EXPECT_EQ(input->getAction(5), 1);
    EXPECT_EQ(input->lastJoyButton, 1);
    EXPECT_EQ(input->getAction(2), -20000);
    EXPECT_EQ(input->getAction(1), 5000);

    frame();
    EXPECT_EQ(input->getAction(5), 0);
    // The file holds no release, so SDL still reports the button as down while the manager's
    // one-frame pulse is over.
    EXPECT_EQ(SDL_JoystickGetButton(input->getJoystick(), 1), 1);
    EXPECT_EQ(input->getAction(2), -20000);
}

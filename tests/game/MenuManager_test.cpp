/*
 * Drives the menus with SDL events put on the queue by hand and checks the screen, game state,
 * volumes, music and bindings that come out. The helpers queue events, and a call to frame()
 * delivers them and draws the current page, which is also where the menus act on them. The menus,
 * sound, event and input singletons are shared by a test's helpers and dropped at its end, while
 * Game stays and only has its state set back. Parameterised tables cover single presses and the
 * key binding dialogue, where the number of frames between inputs matters as much as the inputs.
 */
#include "game/MenuManager.h"

#include "game/Game.h"
#include "graphics/DisplayTest.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_Events.h"
#include "platform/SDL_InputManager.h"
#include "sound/SoundManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const MENU_TRACK = "yorn spy vs. banjo spy.ogg";
const char* const LEVEL_TRACK = "yorn relaxed loop.ogg";

// The sound files the menus and these tests play, taken from the game's run
// tree.
void copyGameSounds(const TestTree& tree)
{
    const char* runDir = std::getenv("KAVREL_RUN_DIR");
    // The check sits in a void function because ASSERT cannot be used in a constructor. It returns
    // from this function only, so the fixture's constructor runs on, but GoogleTest skips the test
    // body after a fatal failure there.
    ASSERT_NE(runDir, nullptr);
    tree.makeDir("Assets/Sounds");
    // copy_file throws when the source is missing or the target already exists, so the tree must
    // not hold these sounds yet.
    for (const char* name : {MENU_TRACK, LEVEL_TRACK, "whistleing.wav"})
        std::filesystem::copy_file(std::string(runDir) + "/Game/Assets/Sounds/" + name,
                                   tree.path(std::string("Assets/Sounds/") + name));
}

void push(SDL_Event event)
{
    // SDL 1.2 copies the event into its queue and returns 0 on success, -1 when it cannot be
    // queued. A failure here is recorded but returns only from push, so the calling helper goes
    // on.
    ASSERT_EQ(SDL_PushEvent(&event), 0);
}

// The menus driven by events as the event pump delivers them, one menu frame
// at a time. Points are in the menus' view (y upwards); the mouse reports
// them y downwards.
class MenuTest : public DisplayTest {
protected:
    MenuTest()
    {
        // The sounds are in place before any of the singletons below is asked for, so one that
        // opens a track finds it.
        copyGameSounds(tree);
        input = SDL_InputManager::getInstance();
        events = SDL_Events::getInstance();
        menus = MenuManager::getInstance();
        game = Game::getInstance();
        // The destructor leaves Game alone, so a state such as QUIT or LOAD_LEVEL from an earlier
        // test in the same process would otherwise carry over.
        game->setState(Game::MENU);
    }

    ~MenuTest() override
    {
        // Dropping the four instances gives the next test fresh bindings, volumes and screens. The
        // last test in this file has already destroyed the menus by the time this runs, so a
        // second destroyInstance has to be harmless.
        MenuManager::destroyInstance();
        SoundManager::destroyInstance();
        SDL_Events::destroyInstance();
        SDL_InputManager::destroyInstance();
    }

    void frame()
    {
        // Whatever was queued since the last call arrives together in this one frame: poll hands
        // it on before draw acts on it. That is how a move and a press queued together count as a
        // press at the new point.
        input->beginFrame();
        events->poll();
        menus->draw();
    }

    void moveTo(float x, float y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = static_cast<Uint16>(x);
        // Turns the view's upward y into the mouse's downward one: 350 becomes 250. A y above 600
        // would wrap round in the unsigned cast. The move is only queued and takes effect at the
        // next frame().
        event.motion.y = static_cast<Uint16>(600 - y);
        push(event);
    }

    void button(bool down)
    {
        // The event's own x and y stay 0; the place of the press comes from the moveTo queued
        // before it. The button counts as held in later frames until a release has been polled.
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = SDL_BUTTON_LEFT;
        push(event);
    }

    // The left button goes down at the point in this frame and stays held.
    void pressAt(float x, float y)
    {
        moveTo(x, y);
        button(true);
        frame();
    }

    void key(SDLKey sym)
    {
        // Only the key going down is sent, with no release after it. Unlike moveTo and button,
        // this runs its own frame, so the key has been acted on when it returns.
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = sym;
        push(event);
        frame();
    }

    void joystickButton(Uint8 number)
    {
        // Runs its own frame as key does. The device index stays 0, the first joystick.
        SDL_Event event{};
        event.type = SDL_JOYBUTTONDOWN;
        event.jbutton.button = number;
        push(event);
        frame();
    }

    SDL_InputManager* input = nullptr;
    SDL_Events* events = nullptr;
    MenuManager* menus = nullptr;
    Game* game = nullptr;
};

struct PressCase {
    const char* name;
    // Screens by number, as the cases use them: 0 none, 1 main, 2 options, 3 sound, 4 video, 5
    // controls.
    int screen;
    // With 0 Start loads a level, with 1 it resumes play.
    int gameInProgress;
    float x, y;
    int expectedScreen;
    int expectedState;
};

// GoogleTest finds this by argument type and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const PressCase& c, std::ostream* out)
{
    *out << c.name;
}

class MenuPressTest : public MenuTest, public testing::WithParamInterface<PressCase> {};

// One frame with the left button held at a point of one screen.
TEST_P(MenuPressTest, APressActsOnTheScreenItFallsOn)
{
    const PressCase c = GetParam();
    menus->setScreen(c.screen);
    // Start reads the flag when it is pressed, so setting it after the screen is early enough.
    menus->gameInProgress = c.gameInProgress;
    pressAt(c.x, c.y);
    EXPECT_EQ(menus->getScreen(), c.expectedScreen);
    EXPECT_EQ(game->getState(), c.expectedState);
}

// Two points lie on two buttons at once. At y 280 both Start and Options are hit, and the end must
// be screen 2 with the state still MENU, so nothing of Start's load may remain. At y 170 Start and
// Quit are hit, and the end is screen 0 with LOAD_LEVEL, not QUIT. The case at x 144 fixes that a
// button's border does not belong to it. The names become test names, so they must be unique and
// free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Buttons, MenuPressTest,
    testing::Values(PressCase{"StartLoadsALevel", 1, 0, 400, 225, 0, Game::LOAD_LEVEL},
                    PressCase{"StartResumesTheGameInProgress", 1, 1, 400, 225, 0, Game::PLAY},
                    PressCase{"Options", 1, 0, 400, 350, 2, Game::MENU},
                    PressCase{"StartAndOptionsOverlapEndsOnOptions", 1, 0, 400, 280, 2, Game::MENU},
                    PressCase{"Quit", 1, 0, 400, 100, 1, Game::QUIT},
                    PressCase{"StartAndQuitOverlapStartsWithoutQuitting", 1, 0, 400, 170, 0, Game::LOAD_LEVEL},
                    PressCase{"AnEdgeIsOutside", 1, 0, 144, 225, 1, Game::MENU},
                    PressCase{"OptionsBack", 2, 0, 667, 60, 1, Game::MENU},
                    PressCase{"OptionsSound", 2, 0, 133, 415, 3, Game::MENU},
                    PressCase{"OptionsControls", 2, 0, 133, 185, 5, Game::MENU},
                    PressCase{"OptionsVideoDoesNothing", 2, 0, 133, 300, 2, Game::MENU},
                    PressCase{"SoundBack", 3, 0, 667, 60, 2, Game::MENU},
                    PressCase{"VideoBack", 4, 0, 667, 60, 2, Game::MENU},
                    PressCase{"ControlsBack", 5, 0, 667, 60, 2, Game::MENU}),
    [](const testing::TestParamInfo<PressCase>& info) { return std::string(info.param.name); });

// A button acts in every frame its press is held, unless it lets go of the
// mouse buttons as the Back buttons of the inner screens do.
TEST_F(MenuTest, AHeldPressActsAgainUnlessTheButtonClearsIt)
{
    // Back lies at the same point on both screens. The first frame goes from 3 to 2; were the
    // press still held, the second frame would go on from 2 to 1, so staying on OPTIONS shows that
    // it was let go.
    menus->setScreen(MenuManager::SOUND);
    pressAt(667, 60);
    frame();
    EXPECT_EQ(menus->getScreen(), MenuManager::OPTIONS) << "Back on the sound screen lets go of the press";

    // This point is the controls button on the options screen but lies outside Back on the
    // controls screen, where any such press opens the dialogue. No release is sent between the two
    // frames.
    pressAt(133, 185);
    EXPECT_EQ(menus->getScreen(), MenuManager::CONTROLS);
    frame();
    EXPECT_STREQ(menus->bindingPrompt(), "SELECT (K)EYBOARD OR (J)OYSTICK")
        << "the press that opened the controls screen goes on to open the dialogue";
}

TEST_F(MenuTest, SetScreenZeroWithAnUnknownGameFlagLeavesTheState)
{
    // The flag has to be set first, because going to screen 0 is what reads it. A value of 2 is
    // neither load nor resume, so the state stays MENU.
    menus->gameInProgress = 2;
    menus->setScreen(MenuManager::NO_SCREEN);
    EXPECT_EQ(game->getState(), Game::MENU);
    EXPECT_EQ(menus->getScreen(), MenuManager::NO_SCREEN);
}

// The knob centres on the mouse and the volume follows its place between
// 290 and 511; the music slider restarts the menu track at the new volume.
TEST_F(MenuTest, TheSlidersSetTheVolumes)
{
    SoundManager* sound = SoundManager::getInstance();
    menus->setScreen(MenuManager::SOUND);

    pressAt(400, 350);
    // The travel is 511 - 290 = 221 pixels, so x 400 gives 110 / 221, about 0.498, and the drag to
    // 420 gives about 0.588.
    EXPECT_NEAR(sound->soundVolume, (400.0f - 290.0f) / 221.0f, 1e-5f);
    moveTo(420, 350);
    frame();
    EXPECT_NEAR(sound->soundVolume, (420.0f - 290.0f) / 221.0f, 1e-5f) << "dragging the held knob";
    // The release needs a frame of its own before the next press, so that the sound knob is let go
    // before the music knob is taken.
    button(false);
    frame();

    const float soundVolume = sound->soundVolume;
    pressAt(340, 100);
    EXPECT_NEAR(sound->musicVolume, 50.0f / 221.0f, 1e-5f);
    EXPECT_EQ(sound->soundVolume, soundVolume);
    EXPECT_EQ(sound->getCurrentMusic(), sound->loadMusic(MENU_TRACK));
    // The track's volume reads 128 although musicVolume is now about 0.23: the two are separate
    // figures, and the slider changes only the second.
    EXPECT_EQ(sound->getMusicVolume(), 128);
    EXPECT_TRUE(sound->isMusicLooping());
    button(false);
    frame();

    // Had this press moved the knob, the formula would give (200 - 290) / 221, a negative volume.
    pressAt(200, 100);
    EXPECT_NEAR(sound->musicVolume, 50.0f / 221.0f, 1e-5f) << "left of the knob nothing is grabbed";
}

// The track that played before the menus comes back as it was started, once.
TEST_F(MenuTest, TheMenuMusicGivesBackTheTrackThatPlayedBefore)
{
    SoundManager* sound = SoundManager::getInstance();
    const unsigned int level = sound->loadMusic(LEVEL_TRACK);
    const unsigned int menu = sound->loadMusic(MENU_TRACK);
    ASSERT_NE(level, 0u);
    // Volume 70 without looping differs from the menu track's 128 with looping in both respects,
    // so the checks after the restore can tell whether each was brought back.
    sound->playMusic(level, 70, false);

    menus->playMenuMusic(menu);
    EXPECT_EQ(sound->getCurrentMusic(), menu);
    EXPECT_EQ(sound->getMusicVolume(), 128);
    EXPECT_TRUE(sound->isMusicLooping());

    menus->restoreMusic();
    EXPECT_EQ(sound->getCurrentMusic(), level);
    EXPECT_EQ(sound->getMusicVolume(), 70);
    EXPECT_FALSE(sound->isMusicLooping());

    // The menu track is started directly here, not through playMenuMusic, so nothing is
    // remembered. A second restore that still held the level track would show as a change of the
    // current music.
    sound->playMusic(menu, 128, true);
    menus->restoreMusic();
    EXPECT_EQ(sound->getCurrentMusic(), menu) << "nothing is left to give back";
}

TEST_F(MenuTest, TheDefaultBindingsApplyToTheKeyboard)
{
    menus->applyBindings();
    // The position in this list is the action number: 0 to 3 are up, down, left and right, 4 to 6
    // the probe actions.
    const int keys[] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_s, SDLK_d};
    for (int action = 0; action < 7; ++action) {
        EXPECT_EQ(input->getBindingCode(action), keys[action]) << "action " << action;
        EXPECT_EQ(input->getBindingType(action), SDL_InputManager::KEY_BINDING) << "action " << action;
    }
}

// One input of the binding dialogue, each given in a frame of its own.
struct Input {
    enum Kind { KEY, JOYSTICK_BUTTON, NOTHING } kind;
    // A key symbol for KEY, a button number for JOYSTICK_BUTTON, unused for NOTHING.
    int code;
};
// Characters such as 'k' can be passed directly, since SDL 1.2 gives letter and digit keys their
// ASCII codes.
Input keyInput(int sym)
{
    return {Input::KEY, sym};
}
Input joyInput(int number)
{
    return {Input::JOYSTICK_BUTTON, number};
}
const Input NOTHING{Input::NOTHING, 0};

struct BindingCase {
    const char* name;
    std::vector<Input> inputs;
    const char* promptAfter;  // null: the dialogue has closed
    // The mode outlasts the dialogue: it is still true once three joystick buttons have closed it.
    bool joystickMode;
    std::vector<int> bindings;  // the menus' seven codes afterwards
};

void PrintTo(const BindingCase& c, std::ostream* out)
{
    *out << c.name;
}

class BindingDialogueTest : public MenuTest, public testing::WithParamInterface<BindingCase> {};

// A click on the controls screen outside Back opens the dialogue; the inputs
// then follow, with a frame without input after each, as a player's presses
// come.
TEST_P(BindingDialogueTest, BindsInTheOrderOfItsPrompts)
{
    const BindingCase c = GetParam();
    menus->setScreen(MenuManager::CONTROLS);
    pressAt(400, 300);
    // The opening click is released and given its own frame, so the first input of the case meets
    // an open dialogue with no button held.
    button(false);
    frame();
    for (const Input& in : c.inputs) {
        // Each branch runs exactly one frame, so a case's list is also its count of frames.
        if (in.kind == Input::KEY)
            key(static_cast<SDLKey>(in.code));
        else if (in.kind == Input::JOYSTICK_BUTTON)
            joystickButton(static_cast<Uint8>(in.code));
        else
            frame();
    }
    if (c.promptAfter)
        EXPECT_STREQ(menus->bindingPrompt(), c.promptAfter);
    else
        EXPECT_EQ(menus->bindingPrompt(), nullptr);
    EXPECT_EQ(menus->isJoystickMode(), c.joystickMode);
    // The index is unchecked, so a case must list seven codes even when it changes none.
    for (int action = 0; action < 7; ++action)
        EXPECT_EQ(menus->getBinding(action), c.bindings[action]) << "action " << action;
}

// In action order. A case that expects this list says that no binding has changed.
const std::vector<int> DEFAULTS = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_s, SDLK_d};

// After 'k' the prompt is UP. A key then binds the prompted action and moves on, but only if a
// frame without input came before it: with 'w' and 'e' in adjacent frames, 'w' goes to UP and the
// prompt moves to DOWN, then 'e' is written to DOWN while the prompt stays there. The joystick
// route starts at action 4, so buttons 2, 0 and 5 fill actions 4 to 6 and close the dialogue after
// three inputs instead of seven.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BindingDialogueTest,
    testing::Values(
        BindingCase{"OpensOnTheDeviceChoice", {}, "SELECT (K)EYBOARD OR (J)OYSTICK", false, DEFAULTS},
        BindingCase{"KeyboardStartsAtUp", {keyInput('k'), NOTHING}, "PRESS BUTTON FOR UP", false, DEFAULTS},
        BindingCase{"JoystickStartsAtProbe", {keyInput('j'), NOTHING}, "PRESS BUTTON FOR PROBE", true, DEFAULTS},
        BindingCase{"AnotherKeyKeepsTheChoiceOpenInKeyboardMode",
                    {keyInput('x'), NOTHING, keyInput('y'), NOTHING},
                    "SELECT (K)EYBOARD OR (J)OYSTICK",
                    false,
                    DEFAULTS},
        BindingCase{"ThreeKeysReachRight",
                    {keyInput('k'), NOTHING, keyInput('w'), NOTHING, keyInput('z'), NOTHING, keyInput('q'), NOTHING},
                    "PRESS BUTTON FOR RIGHT",
                    false,
                    {'w', 'z', 'q', SDLK_RIGHT, SDLK_a, SDLK_s, SDLK_d}},
        BindingCase{"AKeyInTheNextFrameOverwritesWithoutMovingOn",
                    {keyInput('k'), NOTHING, keyInput('w'), keyInput('e'), NOTHING},
                    "PRESS BUTTON FOR DOWN",
                    false,
                    {'w', 'e', SDLK_LEFT, SDLK_RIGHT, SDLK_a, SDLK_s, SDLK_d}},
        BindingCase{"SevenKeysCloseTheDialogue",
                    {keyInput('k'), NOTHING, keyInput('1'), NOTHING, keyInput('2'), NOTHING, keyInput('3'), NOTHING,
                     keyInput('4'), NOTHING, keyInput('5'), NOTHING, keyInput('6'), NOTHING, keyInput('7'), NOTHING},
                    nullptr,
                    false,
                    {'1', '2', '3', '4', '5', '6', '7'}},
        BindingCase{"ThreeJoystickButtonsCloseTheDialogue",
                    {keyInput('j'), NOTHING, joyInput(2), NOTHING, joyInput(0), NOTHING, joyInput(5), NOTHING},
                    nullptr,
                    true,
                    {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, 2, 0, 5}},
        BindingCase{"KeysDoNothingWhileTheJoystickBinds",
                    {keyInput('j'), NOTHING, keyInput('w'), NOTHING},
                    "PRESS BUTTON FOR PROBE",
                    true,
                    DEFAULTS}),
    [](const testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

// The dialogue's end hands the new bindings over at once: keys for all seven
// actions, or buttons for the probe actions and the stick's axes for LEFT and
// DOWN with UP and RIGHT left as they were.
TEST_F(MenuTest, TheEndOfTheDialogueAppliesTheBindings)
{
    // F1 and F4 are not the menus' defaults for these actions, so if the dialogue's end applied UP
    // and RIGHT as well, SDLK_UP and SDLK_RIGHT would show up in their place.
    input->bind(SDLK_F1, 0, SDL_InputManager::KEY_BINDING);
    input->bind(SDLK_F4, 3, SDL_InputManager::KEY_BINDING);
    menus->setScreen(MenuManager::CONTROLS);
    pressAt(400, 300);
    button(false);
    frame();
    key(static_cast<SDLKey>('j'));
    frame();
    for (const Uint8 number : {3, 1, 4}) {
        joystickButton(number);
        // The empty frame lets the next button count as a new press; without it the dialogue would
        // not move on.
        frame();
    }
    ASSERT_EQ(menus->bindingPrompt(), nullptr);

    // Buttons 3, 1 and 4 land on actions 4, 5 and 6 in the order pressed. Code 1 occurs twice, as
    // the vertical axis for DOWN and as a button for action 5, so the type has to be checked along
    // with the code.
    const struct {
        int action, code, type;
    } expected[] = {{0, SDLK_F1, SDL_InputManager::KEY_BINDING},       {1, 1, SDL_InputManager::JOY_AXIS_BINDING},
                    {2, 0, SDL_InputManager::JOY_AXIS_BINDING},         {3, SDLK_F4, SDL_InputManager::KEY_BINDING},
                    {4, 3, SDL_InputManager::JOY_BUTTON_BINDING},       {5, 1, SDL_InputManager::JOY_BUTTON_BINDING},
                    {6, 4, SDL_InputManager::JOY_BUTTON_BINDING}};
    for (const auto& e : expected) {
        EXPECT_EQ(input->getBindingCode(e.action), e.code) << "action " << e.action;
        EXPECT_EQ(input->getBindingType(e.action), e.type) << "action " << e.action;
    }
}

// Without the fonts (or the pictures) the pages still draw, the controls
// screen's text and prompt left out.
TEST_F(MenuTest, PagesDrawWithoutTheirFontsAndPictures)
{
    // The tree holds only the sounds at this point, so every picture is missing when this loads.
    menus->loadTextures();
    for (const int screen : {1, 2, 3, 4, 5}) {
        menus->setScreen(screen);
        frame();
    }
    // The loop ended on screen 5, so this press falls on the controls screen and opens the
    // dialogue even though its prompt cannot be drawn.
    pressAt(400, 300);
    frame();
    EXPECT_STREQ(menus->bindingPrompt(), "SELECT (K)EYBOARD OR (J)OYSTICK");
}

// The main screen shows its own pictures over the backdrop; destroying the
// menus unloads them from the texture manager without a warning.
TEST_F(MenuTest, TheMainScreenShowsItsPicturesAndTheMenusUnloadThem)
{
    for (const char* picture :
         {"menu_controls_background.png", "menu_controls_foreground.png", "menu_options_background.png",
          "menu_main_options.png", "menu_options_sound.png", "menu_options_video.png", "menu_options_control.png",
          "Back.png", "menu_sound_background.png", "menu_sound_soundvolume.png", "menu_sound_musicvolume.png",
          "menu_sound_knife.png", "menu_controls_actionmap.png"})
        writePicture(tree, std::string("Assets/World Textures/") + picture, 8, 8, {90, 90, 90, 255});
    // The three pictures checked below get colours of their own; the rest are one grey, so a wrong
    // picture at a checked point shows.
    writePicture(tree, "Assets/World Textures/menu_main_background.png", 8, 8, {40, 40, 40, 255});
    writePicture(tree, "Assets/World Textures/menu_main_start.png", 8, 8, {200, 0, 0, 255});
    writePicture(tree, "Assets/World Textures/menu_main_quit.png", 8, 8, {0, 0, 200, 255});
    // The pictures must be written before this call, which is what loads them.
    menus->loadTextures();
    menus->setScreen(MenuManager::MAIN);
    frame();
    // The points are those of the press cases for Start and Quit, turned from upward to downward
    // y: 225 becomes 375.
    EXPECT_EQ(backBufferPixel(400, 600 - 225), (Pixel{200, 0, 0})) << "Start";
    EXPECT_EQ(backBufferPixel(400, 600 - 100), (Pixel{0, 0, 200})) << "Quit";
    EXPECT_EQ(backBufferPixel(50, 50), (Pixel{40, 40, 40})) << "the background";

    TextureManager* textures = TextureManager::getInstance();
    const std::string start = "Assets\\World Textures\\menu_main_start.png";
    // Without this check, the 0 expected after the menus are gone would prove nothing, as a
    // picture that was not loaded gives 0 too.
    ASSERT_NE(textures->getTexture(start), 0u);
    // The fixture's menus pointer must not be used after this; the checks that follow go through
    // the texture manager alone.
    const std::string log = logOf([] { MenuManager::destroyInstance(); });
    EXPECT_EQ(textures->getTexture(start), 0u);
    EXPECT_EQ(log.find("<WARNING>"), std::string::npos) << log;
}

}  // namespace

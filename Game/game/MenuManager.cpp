/*
 * Runs each menu frame through draw, which paints the page of the current screen and then lets
 * handleMouse act on a held left button, so a press shows its effect in the next frame. Apart from
 * the constructor, setScreen alone changes the screen, and it moves the game's state along with
 * it. The binding dialogue spans many frames: bindingFrame shows a prompt and reads one code,
 * takeBindingCode stores it and steps on, and applyBindings hands over the finished set.
 * loadTextures must run before the pages have their pictures and fonts.
 */
#include "game/MenuManager.h"

#include "game/Game.h"
#include "game/ScreenQuad.h"
#include "graphics/FontManager.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_InputManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "sound/SoundManager.h"

#include <SDL.h>
#include <SDL_console/DT_drawtext.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

const std::string TEXTURE_FOLDER = "Assets\\World Textures\\";
const char* const LARGE_FONT = "Assets\\Console\\LargeFont.bmp";
const char* const CONSOLE_FONT = "Assets\\Console\\Consolefont.bmp";
const char* const TEST_SOUND = "whistleing.wav";
const char* const TEST_MUSIC = "yorn spy vs. banjo spy.ogg";

constexpr int LEFT_BUTTON = 1;
constexpr int FULL_VOLUME = 128;
// The knob is grabbed by its middle.
constexpr float KNOB_HALF_WIDTH = 64.0f;

// The default bindings: the arrow keys, then a, s and d.
constexpr int DEFAULT_BINDINGS[MenuManager::ACTION_COUNT] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                                                             SDLK_a, SDLK_s, SDLK_d};
// SDL's symbols for letter keys equal their lower-case ASCII codes, so these compare directly with
// a key code.
constexpr int JOYSTICK_KEY = 'j';
constexpr int KEYBOARD_KEY = 'k';
// Joystick mode binds only the three probe actions.
constexpr int FIRST_JOYSTICK_STEP = 4;
// Action numbers follow the order of DEFAULT_BINDINGS and ACTION_PROMPTS; reordering those tables
// means changing these too.
constexpr int LEFT_ACTION = 2;
constexpr int DOWN_ACTION = 1;
constexpr int LEFT_AXIS = 0;
constexpr int DOWN_AXIS = 1;

const char* const DEVICE_PROMPT = "SELECT (K)EYBOARD OR (J)OYSTICK";
const char* const ACTION_PROMPTS[MenuManager::ACTION_COUNT] = {
    "PRESS BUTTON FOR UP",    "PRESS BUTTON FOR DOWN",         "PRESS BUTTON FOR LEFT",
    "PRESS BUTTON FOR RIGHT", "PRESS BUTTON FOR PROBE",        "PRESS BUTTON FOR PROBE ACTION",
    "PRESS BUTTON FOR PROBE ACTION SWITCH"};
constexpr int PROMPT_X = 340;
constexpr int PROMPT_Y = 300;

// Where the controls screen prints each binding, in screen pixels from the
// top-left corner; PROBE ACTION SWITCH is not shown.
struct BindingLabel {
    // An index into bindings, used unchecked, so it must stay below ACTION_COUNT.
    int action;
    int x;
    int y;
};
constexpr BindingLabel BINDING_LABELS[] = {{0, 186, 127}, {1, 186, 249}, {2, 186, 377},
                                           {3, 186, 498}, {4, 583, 120}, {5, 583, 315}};
// The first action that shows a joystick button in joystick mode.
constexpr int FIRST_BUTTON_LABEL = 4;

// The binding dialogue's progress; it outlives a trip away from the
// controls screen, and a new device choice resets it.
int bindingStep = 0;
Uint16 lastBindCode = 0;
// True from the frame that accepts a press until a frame reads no code, so a press held over
// several frames moves the dialogue on by one step.
bool bindKeyHeld = false;

}  // namespace

MenuManager* MenuManager::instance = nullptr;

// Both knobs start with their left edge at 325, which puts the middle at 389, about 0.45 of the
// way from 290 to 511.
MenuManager::MenuManager()
    : gameInProgress(0),
      soundSlider{325.0f, 302.0f, 128.0f, 128.0f, 290.0f, 511.0f},
      musicSlider{325.0f, 43.0f, 128.0f, 128.0f, 290.0f, 511.0f},
      backdrop{0.0f, SCREEN_VIEW_WIDTH, 0.0f, SCREEN_VIEW_HEIGHT},
      startButton{{144.0f, 656.0f, 161.0f, 289.0f}, 0},
      optionsButton{{144.0f, 656.0f, 273.5f, 401.5f}, 0},
      quitButton{{336.0f, 464.0f, 48.5f, 176.5f}, 0},
      backButton{{603.0f, 731.0f, 44.0f, 76.0f}, 0},
      soundButton{{5.0f, 261.0f, 383.0f, 447.0f}, 0},
      videoButton{{5.0f, 261.0f, 268.0f, 332.0f}, 0},
      controlsButton{{5.0f, 261.0f, 153.0f, 217.0f}, 0},
      soundLabel{{5.0f, 261.0f, 368.0f, 432.0f}, 0},
      musicLabel{{5.0f, 261.0f, 143.0f, 207.0f}, 0},
      knobTexture(0),
      videoPicture{{72.0f, 328.0f, 268.0f, 332.0f}, 0},
      bindingBox{{144.0f, 656.0f, 172.0f, 428.0f}, 0},
      testSound(0),
      testMusic(0),
      controlsBackground(0),
      mainBackground(0),
      optionsBackground(0),
      soundBackground(0),
      controlsForeground(0),
      largeFont(-1),
      consoleFont(-1),
      screen(NO_SCREEN),
      joystickMode(false),
      bindingActive(false),
      choosingDevice(false),
      savedMusic(0),
      savedVolume(0),
      savedLoop(false),
      bindings{}
{
    // The defaults are only stored here; the input manager learns of them when applyBindings runs.
    std::copy(std::begin(DEFAULT_BINDINGS), std::end(DEFAULT_BINDINGS), bindings);
    SoundManager* sound = SoundManager::getInstance();
    testSound = sound->loadSound(TEST_SOUND);
    testMusic = sound->loadMusic(TEST_MUSIC);
}

MenuManager::~MenuManager()
{
    unloadTextures();
}

MenuManager* MenuManager::getInstance()
{
    if (!instance)
        instance = new MenuManager();
    return instance;
}

void MenuManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

// One table serves both loading and unloading, so the two cover the same files. The rows point
// into this object's fields. The number of rows must match PICTURE_COUNT: a missing row would
// leave null pointers that both loops use.
std::array<MenuManager::Picture, MenuManager::PICTURE_COUNT> MenuManager::pictures()
{
    return {{{"menu_controls_background.png", &controlsBackground},
             {"menu_controls_foreground.png", &controlsForeground},
             {"menu_main_background.png", &mainBackground},
             {"menu_options_background.png", &optionsBackground},
             {"menu_main_start.png", &startButton.texture},
             {"menu_main_options.png", &optionsButton.texture},
             {"menu_main_quit.png", &quitButton.texture},
             {"menu_options_sound.png", &soundButton.texture},
             {"menu_options_video.png", &videoButton.texture},
             {"menu_options_control.png", &controlsButton.texture},
             {"Back.png", &backButton.texture},
             {"menu_sound_background.png", &soundBackground},
             {"menu_sound_soundvolume.png", &soundLabel.texture},
             {"menu_sound_musicvolume.png", &musicLabel.texture},
             {"menu_sound_knife.png", &knobTexture},
             {"menu_controls_actionmap.png", &bindingBox.texture}}};
}

void MenuManager::loadTextures()
{
    TextureManager* textures = TextureManager::getInstance();
    for (const Picture& picture : pictures()) {
        const std::string file = TEXTURE_FOLDER + picture.file;
        textures->loadTexture(file);
        *picture.texture = textures->getTexture(file);
    }
    FontManager* fonts = FontManager::getInstance();
    largeFont = fonts->getFont(LARGE_FONT);
    consoleFont = fonts->getFont(CONSOLE_FONT);
}

void MenuManager::unloadTextures()
{
    TextureManager* textures = TextureManager::getInstance();
    for (const Picture& picture : pictures()) {
        // The name has to be built just as in loadTextures, because the texture manager finds the
        // picture by it. The id is then cleared so that no page draws with one that has been given
        // up.
        textures->unloadTexture(TEXTURE_FOLDER + picture.file);
        *picture.texture = 0;
    }
}

void MenuManager::setScreen(int newScreen)
{
    Game* game = Game::getInstance();
    // With NO_SCREEN and a gameInProgress other than 0 or 1, the game's state is left alone, but
    // the screen still changes.
    if (newScreen != NO_SCREEN)
        game->setState(Game::MENU);
    else if (gameInProgress == 0)
        game->setState(Game::LOAD_LEVEL);
    else if (gameInProgress == 1)
        game->setState(Game::PLAY);
    // Set last, so getScreen still gives the old screen while setState runs.
    screen = newScreen;
}

int MenuManager::getBinding(int action) const
{
    return action >= 0 && action < ACTION_COUNT ? bindings[action] : 0;
}

void MenuManager::applyBindings() const
{
    SDL_InputManager* input = SDL_InputManager::getInstance();
    if (!joystickMode) {
        for (int action = 0; action < ACTION_COUNT; ++action)
            input->bind(bindings[action], action, SDL_InputManager::KEY_BINDING);
        return;
    }
    // Actions 0 to 3 still hold key symbols in joystick mode, so the loop starts at 4 to keep them
    // from being bound as button numbers.
    for (int action = FIRST_JOYSTICK_STEP; action < ACTION_COUNT; ++action)
        input->bind(bindings[action], action, SDL_InputManager::JOY_BUTTON_BINDING);
    input->bind(LEFT_AXIS, LEFT_ACTION, SDL_InputManager::JOY_AXIS_BINDING);
    input->bind(DOWN_AXIS, DOWN_ACTION, SDL_InputManager::JOY_AXIS_BINDING);
}

void MenuManager::playMenuMusic(unsigned int music)
{
    SoundManager* sound = SoundManager::getInstance();
    // The three values must be read before playMusic replaces the track they describe. A second
    // call without restoreMusic in between overwrites the remembered track.
    savedMusic = sound->getCurrentMusic();
    savedVolume = sound->getMusicVolume();
    savedLoop = sound->isMusicLooping();
    sound->playMusic(music, FULL_VOLUME, true);
}

void MenuManager::restoreMusic()
{
    // 0 stands for no remembered track: the music then stays as it is, and clearing the field
    // makes a repeated call do nothing.
    if (savedMusic != 0)
        SoundManager::getInstance()->playMusic(savedMusic, savedVolume, savedLoop);
    savedMusic = 0;
}

// ---- drawing ----

void MenuManager::begin2D() const
{
    beginScreenView();
    glDisable(GL_COLOR_MATERIAL);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The whole picture over the rectangle, (0, 0) at (x0, y0).
void MenuManager::drawPicture(GLuint texture, const Rect& rect)
{
    // Rect keeps its two x values first, while the quad takes the lower-left corner and then the
    // upper-right, so the middle values change places.
    drawScreenQuad(texture, {rect.x0, rect.y0, rect.x1, rect.y1});
}

void MenuManager::drawButton(const Button& button)
{
    drawPicture(button.texture, button.rect);
}

void MenuManager::draw()
{
    // Returning here also skips handleMouse, which would otherwise stop the sounds in every frame
    // without a held button.
    if (screen == NO_SCREEN) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    begin2D();
    // The backdrop is a plain coloured quad, so texturing is off for it and must come back on
    // before the page's pictures.
    glDisable(GL_TEXTURE_2D);
    glColor3f(0.0f, 0.75f, 1.0f);
    drawPicture(0, backdrop);
    glEnable(GL_TEXTURE_2D);
    switch (screen) {
    case MAIN:
        drawMainScreen();
        break;
    case OPTIONS:
        drawOptionsScreen();
        break;
    case SOUND:
        drawSoundScreen();
        break;
    case VIDEO:
        drawVideoScreen();
        break;
    case CONTROLS:
        drawControlsScreen();
        break;
    default:
        break;
    }
    // The mouse is handled after drawing, so a press is tested against the buttons of the page
    // just drawn.
    handleMouse();
    endScreenView();
}

void MenuManager::drawMainScreen() const
{
    // The pictures show their own colours, not the backdrop's.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawPicture(mainBackground, backdrop);
    drawButton(startButton);
    drawButton(optionsButton);
    drawButton(quitButton);
}

void MenuManager::drawOptionsScreen() const
{
    // This page sets no texture environment mode and draws under the one it finds; drawMainScreen
    // is the page that sets replace.
    drawPicture(optionsBackground, backdrop);
    drawButton(soundButton);
    drawButton(videoButton);
    drawButton(controlsButton);
    drawButton(backButton);
}

void MenuManager::drawSoundScreen() const
{
    drawPicture(soundBackground, backdrop);
    drawButton(soundLabel);
    drawButton(musicLabel);
    // Both knobs share one picture. The rectangle comes from the slider's current position: a
    // knobX of 325 with width 128 covers x 325 to 453.
    for (const Slider* slider : {&soundSlider, &musicSlider})
        drawPicture(knobTexture,
                    {slider->knobX, slider->knobX + slider->width, slider->y, slider->y + slider->height});
    drawButton(backButton);
}

void MenuManager::drawVideoScreen() const
{
    drawPicture(0, videoPicture.rect);
    drawButton(backButton);
}

void MenuManager::drawControlsScreen()
{
    drawPicture(controlsBackground, backdrop);
    drawPicture(controlsForeground, backdrop);
    drawButton(backButton);
    drawBindings();
    // Drawn last, so the dialogue's box lies over the page. Codes are read only from here, so the
    // dialogue stands still while another screen is shown.
    if (bindingActive)
        bindingFrame();
}

void MenuManager::drawBindings() const
{
    const SDL_InputManager* input = SDL_InputManager::getInstance();
    for (const BindingLabel& label : BINDING_LABELS) {
        const int code = bindings[label.action];
        // In joystick mode the labels from action 4 on hold button numbers, while the first four
        // still hold key symbols and go through getKeyName.
        if (joystickMode && label.action >= FIRST_BUTTON_LABEL) {
            // Room enough for the 7 characters of the prefix, up to 11 for an int and the
            // terminator.
            char text[32];
            std::snprintf(text, sizeof text, "Button %d", code);
            drawText(text, largeFont, label.x, label.y);
        } else {
            drawText(input->getKeyName(code), largeFont, label.x, label.y);
        }
    }
}

// The console library crashes on a font number it does not hold, so text in
// a font that failed to load is left out.
void MenuManager::drawText(const char* text, int font, int x, int y) const
{
    if (!DT_FontPointer(font))
        return;
    DT_DrawText(const_cast<char*>(text), SDL_VideoWrapper::getInstance()->screen, font, x, y);
}

// ---- the binding dialogue ----

const char* MenuManager::bindingPrompt() const
{
    if (!bindingActive)
        return nullptr;
    // Tested before the step, because a step left from an earlier run means nothing until the
    // device is chosen.
    if (choosingDevice)
        return DEVICE_PROMPT;
    return bindingStep >= 0 && bindingStep < ACTION_COUNT ? ACTION_PROMPTS[bindingStep] : nullptr;
}

void MenuManager::bindingFrame()
{
    drawButton(bindingBox);
    // A null prompt is the signal that the dialogue is done. Keyboard mode gets there after seven
    // accepted presses, steps 0 to 6; joystick mode starts at 4 and needs three.
    const char* prompt = bindingPrompt();
    if (!prompt) {
        // Every action has its code: the dialogue closes and the bindings
        // take effect at once.
        bindingStep = 0;
        bindingActive = false;
        applyBindings();
        return;
    }
    drawText(prompt, consoleFont, PROMPT_X, PROMPT_Y);
    // Reached only with a prompt, so outside the device choice bindingStep is a valid index when
    // the code is stored.
    readBindingCode();
}

void MenuManager::readBindingCode()
{
    const SDL_InputManager* input = SDL_InputManager::getInstance();
    // 0 means that nothing is pressed. Joystick buttons are therefore moved up by one: button 0
    // reads as 1, and a lastJoyButton of -1 reads as 0. The device question is answered on the
    // keyboard even if joystick mode is already on.
    Uint16 code = 0;
    if (!choosingDevice && joystickMode)
        code = static_cast<Uint16>(input->lastJoyButton + 1);
    else if (input->lastKey.type == SDL_KEYDOWN)
        code = static_cast<Uint16>(input->lastKey.keysym.sym);
    lastBindCode = code;
    if (code == 0) {
        // Only a frame without a code ends the hold and lets the next press count.
        bindKeyHeld = false;
        return;
    }
    takeBindingCode(code);
}

void MenuManager::takeBindingCode(int code)
{
    // While the device is being chosen, any code but j sets keyboard mode. Afterwards the code is
    // stored before the hold is tested, so a key still down is also written to the following
    // action until the next press replaces it. The button number loses the one that
    // readBindingCode added.
    if (choosingDevice)
        joystickMode = code == JOYSTICK_KEY;
    else
        bindings[bindingStep] = joystickMode ? code - 1 : code;
    // During the device choice the step may have run past the actions: no
    // binding is stored there to show.
    const int stored = bindingStep < ACTION_COUNT ? bindings[bindingStep] : 0;
    std::printf("button = %d, set = %d, set button = %d \n\r", code, bindingStep, stored);
    std::fflush(stdout);

    // The first frame of a press passes this test and moves the dialogue; later frames of the same
    // press stop here.
    if (bindKeyHeld)
        return;
    bindKeyHeld = true;
    if (choosingDevice && code == JOYSTICK_KEY) {
        bindingStep = FIRST_JOYSTICK_STEP;
        choosingDevice = false;
    } else if (choosingDevice && code == KEYBOARD_KEY) {
        bindingStep = 0;
        choosingDevice = false;
    } else {
        // A key other than j or k during the device choice also lands here; the step it changes is
        // set afresh once a device is chosen.
        ++bindingStep;
    }
}

// ---- the mouse ----

void MenuManager::handleMouse()
{
    SDL_InputManager* input = SDL_InputManager::getInstance();
    // Because sounds stop in each menu frame without the button, the sound screen's test sound
    // lasts no longer than the press.
    if (!input->isMouseButtonDown(LEFT_BUTTON)) {
        SoundManager::getInstance()->stopAllSounds();
        return;
    }
    // The mouse reports y downwards, the menus' view runs upwards.
    const float x = static_cast<float>(input->getMouseAxis(0));
    // A mouse y of 100 becomes 500 in the 600-high view. Nothing is scaled, so the mouse must
    // report in the view's units.
    const float y = SCREEN_VIEW_HEIGHT - static_cast<float>(input->getMouseAxis(1));
    // The screen is looked up once, so a handler that switches screens does not bring the new
    // screen's handler into the same frame.
    switch (screen) {
    case MAIN:
        handleMainScreen(x, y);
        break;
    case OPTIONS:
        handleOptionsScreen(x, y);
        break;
    case SOUND:
        handleSoundScreen(x, y);
        break;
    case VIDEO:
        handleBackTo(OPTIONS, x, y);
        break;
    case CONTROLS:
        handleControlsScreen(x, y);
        break;
    default:
        break;
    }
}

void MenuManager::handleMainScreen(float x, float y)
{
    // Start and Quit share y 161 to 176.5 between x 336 and 464, so a press at (400, 170) is
    // inside both; the result is kept for the Quit test.
    const bool onStart = startButton.rect.contains(x, y);
    if (onStart)
        setScreen(NO_SCREEN);
    // Options begins at 273.5, below Start's upper edge at 289. A press in that strip makes both
    // calls, and the later one leaves OPTIONS as the screen.
    if (optionsButton.rect.contains(x, y))
        setScreen(OPTIONS);
    // Quit lies partly under Start: a press there starts the game and must
    // not end it in the same frame.
    if (quitButton.rect.contains(x, y) && !onStart)
        Game::getInstance()->setState(Game::QUIT);
}

void MenuManager::handleOptionsScreen(float x, float y)
{
    // The rectangles tested here do not overlap, so at most one of these calls is made in a frame.
    if (backButton.rect.contains(x, y))
        setScreen(MAIN);
    if (soundButton.rect.contains(x, y))
        setScreen(SOUND);
    // The button is not cleared, so if it is still held in the next frame, the same press opens
    // the binding dialogue on the controls screen.
    if (controlsButton.rect.contains(x, y))
        setScreen(CONTROLS);
}

float MenuManager::dragSlider(Slider& slider, float x, float y)
{
    // The pointer must be on the knob and also between the ends of the track. The knob follows by
    // centring on the pointer, so a jump of 64 units or more between two frames loses it.
    const bool grabbed = slider.knobX < x && x < slider.knobX + slider.width && slider.minX < x &&
                         x < slider.maxX && slider.y < y && y < slider.y + slider.height;
    if (!grabbed)
        return -1.0f;
    slider.knobX = x - KNOB_HALF_WIDTH;
    // The pointer's place on the track is the volume: x = 400 puts the knob's left edge at 336 and
    // gives 110 / 221, about 0.5.
    return std::clamp((x - slider.minX) / (slider.maxX - slider.minX), 0.0f, 1.0f);
}

void MenuManager::handleSoundScreen(float x, float y)
{
    SoundManager* sound = SoundManager::getInstance();
    // Separates the first frame of a press from a drag, so the test sound or music starts once per
    // press while the volume follows every frame.
    const bool pressedNow = SDL_InputManager::getInstance()->wasMouseButtonPressed(LEFT_BUTTON);
    const float soundVolume = dragSlider(soundSlider, x, y);
    if (soundVolume >= 0.0f) {
        // Set before the test sound starts, so that the new volume is already in place.
        sound->soundVolume = soundVolume;
        if (pressedNow)
            sound->playSound(testSound, FULL_VOLUME, false, 0);
    }
    // The sliders lie at different heights, y 302 to 430 and 43 to 171, so one press cannot move
    // both.
    const float musicVolume = dragSlider(musicSlider, x, y);
    if (musicVolume >= 0.0f) {
        sound->musicVolume = musicVolume;
        if (pressedNow)
            sound->playMusic(testMusic, FULL_VOLUME, true);
    }
    handleBackTo(OPTIONS, x, y);
}

void MenuManager::handleBackTo(int target, float x, float y)
{
    if (!backButton.rect.contains(x, y))
        return;
    setScreen(target);
    // The options screen has its Back button in the same place. Without this, a button still held
    // would lead on to the main screen in the next frame.
    SDL_InputManager::getInstance()->clearMouseButtons();
}

void MenuManager::handleControlsScreen(float x, float y)
{
    // Back is tested first, so leaving the screen does not open the dialogue.
    if (backButton.rect.contains(x, y)) {
        handleBackTo(OPTIONS, x, y);
        return;
    }
    // A press anywhere else opens the dialogue, and one made while it is open returns it to the
    // device question. The step is not reset here; takeBindingCode does that when j or k is
    // pressed.
    bindingActive = true;
    choosingDevice = true;
}

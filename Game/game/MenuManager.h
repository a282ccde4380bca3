#ifndef KAVREL_GAME_MENUMANAGER_H
#define KAVREL_GAME_MENUMANAGER_H

/*
  MenuManager draws the game's menus as 2D pages over the whole 800 x 600
  screen and handles them with the mouse: the main screen (Start, Options,
  Quit), the options screen (Sound, Video, Controls, Back), the sound screen
  with its two volume sliders, the video screen and the controls screen with
  the binding dialogue, where the seven actions are bound to keys or to the
  joystick. Start loads a level, or resumes the one in progress; the menus
  play their own music while they are shown and give back the track that
  played before them when they are left.

  Rectangles are in the menus' view: x from 0 to 800 to the right, y from 0 to
  600 upwards. A point is inside a rectangle only strictly between its edges.
  Buttons act in every menu frame in which the left button is held, so a
  button that does not clear the mouse buttons acts again next frame, on
  whatever screen its press led to. Every menu frame without the button held
  silences all sound effects.
*/

#include "core/Object.h"

#include <GL/gl.h>

#include <array>

class MenuManager : public Object {
public:
    // The screens: NO_SCREEN while a game runs.
    enum Screen { NO_SCREEN = 0, MAIN = 1, OPTIONS = 2, SOUND = 3, VIDEO = 4, CONTROLS = 5 };
    static constexpr int ACTION_COUNT = 7;

    // Creates the menus on the first call: the start values, the sound
    // manager (created here if it does not exist yet) and the two test
    // sounds of the sound screen. Textures and fonts wait for loadTextures.
    static MenuManager* getInstance();
    // Deletes the menus, unloading their textures from the texture manager,
    // which must still exist; clears the pointer.
    static void destroyInstance();

    // Loads the sixteen pictures and the two fonts of the menus.
    void loadTextures();
    // Unloads the sixteen pictures; the fonts stay with the font manager.
    void unloadTextures();

    // One menu frame under the current GL state: the page of the current
    // screen and its mouse handling. With no screen only the colour and depth
    // buffers are cleared. Does not swap the buffers.
    void draw();
    // Shows a screen. Any screen but NO_SCREEN puts the game in MENU;
    // NO_SCREEN starts play: LOAD_LEVEL when no game is in progress, PLAY
    // when one is.
    void setScreen(int newScreen);
    int getScreen() const { return screen; }

    // Hands the bindings to the input manager. Keyboard mode: all seven
    // actions on their keys. Joystick mode: the three probe actions on their
    // buttons, LEFT on axis 0 and DOWN on axis 1; UP and RIGHT keep what the
    // input manager had.
    void applyBindings() const;
    bool isJoystickMode() const { return joystickMode; }
    // The code bound to an action (a key symbol, or a button number in
    // joystick mode); 0 for an action outside 0..6.
    int getBinding(int action) const;

    // Remembers the track that plays now (with its volume and loop flag) and
    // plays the given one at full volume, looping.
    void playMenuMusic(unsigned int music);
    // Plays the remembered track again from its beginning, if there is one,
    // and forgets it.
    void restoreMusic();

    // The line the binding dialogue shows now, or null while it is closed or
    // about to close.
    const char* bindingPrompt() const;

    // 1 while a level is loaded and can be resumed, 0 when none is.
    int gameInProgress;

private:
    struct Rect {
        float x0, x1, y0, y1;
        // Strictly inside, as the menus test every press.
        bool contains(float x, float y) const { return x0 < x && x < x1 && y0 < y && y < y1; }
    };
    struct Button {
        Rect rect;
        GLuint texture;
    };
    struct Slider {
        float knobX, y, height, width, minX, maxX;
    };
    // A picture file (under the menus' texture folder) and the field that
    // keeps its texture id.
    struct Picture {
        const char* file;
        GLuint* texture;
    };
    static constexpr int PICTURE_COUNT = 16;

    MenuManager();
    ~MenuManager() override;
    MenuManager(const MenuManager&) = delete;
    MenuManager& operator=(const MenuManager&) = delete;

    std::array<Picture, PICTURE_COUNT> pictures();

    void begin2D() const;
    static void drawPicture(GLuint texture, const Rect& rect);
    static void drawButton(const Button& button);
    void drawMainScreen() const;
    void drawOptionsScreen() const;
    void drawSoundScreen() const;
    void drawVideoScreen() const;
    void drawControlsScreen();
    void drawBindings() const;
    void drawText(const char* text, int font, int x, int y) const;

    // The binding dialogue's frame: its box and prompt, then the code read
    // in this frame.
    void bindingFrame();
    void readBindingCode();
    void takeBindingCode(int code);

    void handleMouse();
    void handleMainScreen(float x, float y);
    void handleOptionsScreen(float x, float y);
    void handleSoundScreen(float x, float y);
    // Moves the slider's knob to x when (x, y) grabs it; the new volume, or
    // -1 when the slider was not grabbed.
    static float dragSlider(Slider& slider, float x, float y);
    void handleBackTo(int target, float x, float y);
    void handleControlsScreen(float x, float y);

    static MenuManager* instance;

    Slider soundSlider;
    Slider musicSlider;
    Rect backdrop;
    Button startButton;
    Button optionsButton;
    Button quitButton;
    Button backButton;
    Button soundButton;
    Button videoButton;
    Button controlsButton;
    Button soundLabel;
    Button musicLabel;
    GLuint knobTexture;
    Button videoPicture;
    Button bindingBox;
    unsigned int testSound;
    unsigned int testMusic;
    GLuint controlsBackground;
    GLuint mainBackground;
    GLuint optionsBackground;
    GLuint soundBackground;
    GLuint controlsForeground;
    int largeFont;
    int consoleFont;
    int screen;
    bool joystickMode;
    bool bindingActive;
    bool choosingDevice;
    unsigned int savedMusic;
    int savedVolume;
    bool savedLoop;
    int bindings[ACTION_COUNT];
};

#endif

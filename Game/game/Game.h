#ifndef KAVREL_GAME_GAME_H
#define KAVREL_GAME_GAME_H

/*
  Game is the program's spine: the singleton that brings every subsystem up
  in a fixed order (init), runs the state loop until the player quits (run)
  and takes everything down again in a fixed order (shutdown). One pass of
  the loop handles the current state once and then lets the sound manager
  refill the music stream; a pass of the play state draws exactly one frame.
  There is no frame cap and no global frame time: whatever moves or waits
  measures its own time with a Timer.
*/

#include "core/Object.h"
#include "core/Timer.h"
#include "game/OutroScreen.h"

#include <SDL.h>
#include <SDL_console/SDL_console.h>

#include <string>

class BeamUp;

class Game : public Object {
public:
    enum State {
        NONE = 0,
        INTRO = 1,
        MENU = 2,
        LOAD_LEVEL = 3,
        PLAY = 4,
        OUTRO = 6,
        QUIT = 7,
    };

    // Where the light that casts every level's shadows stands.
    static constexpr float LEVEL_LIGHT_POSITION[3] = {50.0f, 100.0f, 75.0f};

    // The game, created on the first call.
    static Game* getInstance();

    // Start-up: video and GL defaults, the event pump and input, the console
    // and Lua, then the game's own resources. Leaves the state INTRO. A video
    // failure ends the process with exit code 1.
    void init();
    // Creates the Lua state with its libraries and the game's functions;
    // does nothing when it has run before.
    static void initLua();
    // The state loop; returns once the state is QUIT.
    void run(const std::string& levelFile);
    // Takes every subsystem down and deletes the game.
    void shutdown();

    void setState(int newState) { state = newState; }
    int getState() const { return state; }

    // The level's two streamed tracks, between which the scripts switch.
    unsigned int getRelaxedMusic() const { return relaxedMusic; }
    unsigned int getBerserkMusic() const { return berserkMusic; }

    // One pass of the loop's work for the current state, without the music
    // refill that follows it in run.
    void handleState(const std::string& levelFile);
    // One menu frame: input, the menu page, the buffer swap.
    void menuFrame();
    // One frame of play, from the buffer clear to the buffer swap.
    void playFrame();
    // The whole credits intro, until a key is pressed; leaves the state MENU.
    void playIntro();

    // The end-of-level statistics: reset at every level load, counted by the
    // scripts during play, shown by the outro.
    OutroScreen stats;

private:
    Game();
    ~Game() override;

    void leaveForMenus();
    void resumeLevelClock();
    void toggleConsoleOnKeyCombination();

    // The work of LOAD_LEVEL: the level behind the load screen, the counters
    // reset and play started.
    void loadLevel(const std::string& levelFile);
    void resetStatistics();
    // Runs in every play frame once the HUD is drawn: starts the beam-up
    // ending when the last visa is gone or the quota is met, then runs it
    // until the beam is complete and the outro takes over.
    void updateEnding();
    bool isLevelOver() const;
    void startEnding();
    void runEnding();
    BeamUp* endingBeam() const;
    // The work of OUTRO: the statistics page until Esc, then the level torn
    // down and the menus shown.
    void playOutro();
    void showStatistics();
    void tearDownLevel();

    static Game* instance;
    // Entity ids count up from 0.
    static constexpr int NO_ENDING_EFFECT = -1;

    int state = NONE;
    // Music ids of the sound manager; 0 for a track that did not load.
    unsigned int relaxedMusic = 0;
    unsigned int berserkMusic = 0;
    unsigned int themeMusic = 0;
    unsigned int menuMusic = 0;
    // Ticks at which play was last left for the menus.
    Uint32 menusEnteredAt = 0;
    // Runs from the level's start, moved on by every stay in the menus.
    Timer levelTimer;
    float lightPosition[3] = {0.0f, 0.0f, 0.0f};
    bool endingStarted = false;
    // The effect entity that carries the beam-up while the ending runs, by
    // id: a script may remove the entity before the beam is complete.
    int endingEffectId = NO_ENDING_EFFECT;
    // The source of the last ending sound played; 0 for none.
    unsigned int endingSoundSource = 0;
};

// The console's execute callback: runs the typed line as a Lua chunk. The
// chunk's status is not examined; a failing chunk reports on standard error.
void runConsoleCommand(ConsoleInformation* console, char* line);

#endif

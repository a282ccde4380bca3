#ifndef KAVREL_GAME_LOADSCREEN_H
#define KAVREL_GAME_LOADSCREEN_H

/*
  LoadScreen is the page shown while a level loads: a background, the logo,
  the level's objectives, a load bar that fills with nubs as the work goes on
  and a line of text saying what is being done. The loading code runs outside
  the game loop, so every redraw is a whole frame with its own buffer swap.
  The level load sets the page up with init and draws it once; the entity
  manager and the world then set progress to 0 and advance it with update.

  Quads are placed in an 800 x 600 view with y upwards; the text is placed on
  the screen surface from the top-left corner with y downwards. A page that
  was never set up (or whose pictures are missing) draws untextured quads, a
  page without its font draws no text.
*/

#include "core/Object.h"

#include <GL/gl.h>

class LoadScreen : public Object {
public:
    // Creates the page on the first call: no pictures, no font, an empty
    // message, no progress and an empty bar. Returns the same page ever after.
    static LoadScreen* getInstance();
    // Deletes the page and clears the pointer; a later getInstance starts a
    // fresh one.
    static void destroyInstance();

    // Sets the page up: the bar's lower-left corner is (x, y - height) and its
    // upper-right (x + width, y); the five pictures are loaded through the
    // texture manager in the order bar, nub, objectives, logo, background;
    // the message is copied (at most MESSAGE_LENGTH characters, null reads as
    // empty); the font is the console font. Nothing is drawn.
    void init(float x, float y, float width, float height, const char* bar, const char* nub,
              const char* objectives, const char* logo, const char* background, const char* message,
              float progress);
    // Advances the page: an addProgress of -1 leaves the progress alone, any
    // other amount is added and the sum held to 0..100; a null message leaves
    // the text alone, any other is copied. Only a call that gives both redraws.
    void update(float addProgress, const char* message);
    // Draws the whole page and swaps the buffers. The nubs show one for each
    // full 5 % of progress, all with alpha progress / 100. Needs the video
    // mode to be open; draws under the modelview matrix it finds, which the
    // game keeps at the identity between frames. Leaves behind: lighting off,
    // blending on, 2D texturing on with modulate, the clear colour black, the
    // modelview matrix current; the depth test is on and the projection is
    // restored.
    void draw();

    // The longest message kept; longer ones are cut.
    static constexpr int MESSAGE_LENGTH = 63;

    // 0 to 100; open to the loading code, which resets it before a run of
    // updates.
    float progress;

private:
    LoadScreen();
    ~LoadScreen() override;
    LoadScreen(const LoadScreen&) = delete;
    LoadScreen& operator=(const LoadScreen&) = delete;

    void setMessage(const char* text);
    void drawMessage() const;

    static LoadScreen* instance;

    // The load bar's rectangle in the 800 x 600 view, y upwards.
    float barLeft;
    float barRight;
    float barTop;
    float barBottom;
    GLuint barTexture;
    GLuint nubTexture;
    GLuint objectivesTexture;
    GLuint logoTexture;
    GLuint backgroundTexture;
    char message[MESSAGE_LENGTH + 1];
    int font;
};

#endif

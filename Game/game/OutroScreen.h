#ifndef KAVREL_GAME_OUTROSCREEN_H
#define KAVREL_GAME_OUTROSCREEN_H

/*
  OutroScreen keeps the end-of-level statistics and draws the page that shows
  them when a level ends: a ranking title earned by the share of the HUD's
  quota abducted (and, for a full score, by the time taken), then seven lines
  of figures. The game holds one as its stats member for the whole run: the
  level load zeroes the figures, the script functions count them during play,
  and the outro fills in the time and draws the page until Esc.

  Every draw is a whole frame with its own buffer swap, since the page runs
  outside the game loop's frame. Quads are placed in an 800 x 600 view with y
  upwards, the text on the screen surface from the top-left corner with y
  downwards. A page whose pictures are missing draws untextured quads; one
  without its font draws no text.
*/

#include <GL/gl.h>

#include <string>

class OutroScreen {
public:
    // Every statistic 0, no pictures, no font.
    OutroScreen();
    virtual ~OutroScreen();

    // Loads the page's four pictures through the texture manager (background,
    // logo, ranking, stats) and looks up the large font. Called at the start
    // of every outro.
    void init();
    // Draws the whole page and swaps the buffers. Needs the video mode to be
    // open; restores the projection and leaves the modelview matrix current
    // and the depth test off.
    void draw();

    void setTime(int seconds);
    int getTime() const;
    void setRednecksAbducted(int count);
    int getRednecksAbducted() const;
    void setTimesSpotted(int count);
    int getTimesSpotted() const;
    void setTimesHeard(int count);
    int getTimesHeard() const;
    void setCattleMutilated(int count);
    int getCattleMutilated() const;

    // The title earned by abducting rednecksAbducted of quota rednecks in
    // timeSeconds. A quota of 0 counts as nothing abducted; a negative share
    // ranks as a small one.
    static std::string rankingTitle(int rednecksAbducted, int quota, int timeSeconds);
    // "TIME to COMPLETE: m:ss" for a time in whole seconds.
    static std::string timeLine(int timeSeconds);

    // Drawn from 1 to 7 by the level load, which writes it directly.
    int moonshineGallons;

private:
    void drawPictures() const;
    void drawFigures() const;
    void drawCentredLine(const std::string& text, int y) const;

    int timeSeconds;
    int rednecksAbducted;
    int timesSpotted;
    int timesHeard;
    int cattleMutilated;
    int font;
    GLuint backgroundTexture;
    GLuint logoTexture;
    GLuint statsTexture;
    GLuint rankingTexture;
};

#endif

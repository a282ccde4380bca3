#ifndef KAVREL_GAME_RUBICS_H
#define KAVREL_GAME_RUBICS_H

/*
  Rubics is the twisting cube of the credits: 26 outer cubies around a shell
  cube, one layer of which turns at a time. A twist lasts 90 frames and turns
  its layer 2 degrees a frame; the twist shown changes only at those
  boundaries, to the last one requested. The cubies pulse in and out of
  transparency as they are drawn. The credits intro and the self-test's cube
  scene each keep one on their stack and draw it once a frame.

  Everything is drawn in immediate mode around the current matrix, in the
  colours set here; the caller chooses lighting, blending and the depth test.
*/

#include <GL/gl.h>

// The pulse that every cubie drawn advances, shared by all cubes: cubePulse
// runs between about 0 and 1, and cubePulseStep changes sign at each end.
extern float cubePulse;
extern float cubePulseStep;

class Rubics {
public:
    // The twists that setNextMove takes; NO_MOVE turns nothing. The left and
    // right layers turn about the cube's x axis and each has two numbers; the
    // top and bottom layers turn about its y axis, either way.
    enum Move {
        NO_MOVE = 0,
        LEFT_TURN = 1,
        RIGHT_TURN = 3,
        TOP_TURN = 4,
        BOTTOM_TURN = 6,
        TOP_TURN_BACK = 7,
        BOTTOM_TURN_BACK = 9,
        LEFT_TURN_TOO = 16,
        RIGHT_TURN_TOO = 18,
    };
    // Frames per twist.
    static constexpr int MOVE_FRAMES = 90;

    // No twist, nothing requested, no texture, no shell growth, at the origin.
    Rubics();
    virtual ~Rubics();

    // The twist to show from the next boundary on; a later request before
    // that boundary replaces this one.
    void setNextMove(int move);
    // The twist being shown.
    int getCurrentMove() const;
    // One frame of the cube: counts the frame, takes the requested twist at a
    // boundary and draws the shell and the cubies at position.
    void draw();
    // One cube of half-size CUBIE_HALF_SIZE around the current origin, each
    // face carrying the whole bound texture.
    void drawCubie() const;

    // The shell's picture, bound only while explode is above SHELL_TEXTURED.
    GLuint texture;
    // The shell's growth beyond the cubie's half-size.
    float explode;
    // Where the cube is drawn, relative to the current matrix.
    float position[3];

    static constexpr float CUBIE_HALF_SIZE = 5.0f;
    static constexpr float SHELL_TEXTURED = 30.0f;

private:
    void drawShell() const;
    void drawTopGroup() const;
    void drawFrontGroup() const;
    void drawBottomGroup() const;
    void drawBackGroup() const;
    void drawLeftGroup() const;
    void drawRightGroup() const;
    void drawMiddleRing() const;
    bool turnsAboutY() const;
    float turnAngle() const;

    int currentMove;
    int nextMove;
    float counter;
};

#endif

#ifndef KAVREL_GAME_CREDITSSCENE_H
#define KAVREL_GAME_CREDITSSCENE_H

/*
  CreditsScene draws the lit 3D scene of the credits, one frame a call:
  rising translucent panels, a ring of five portraits turning about the
  vertical axis, the cube in the middle, a burst of light rays and the group
  picture in front. It keeps what moves on its own from frame to frame (the
  rays, the panels and the ring); the cube and its spin belong to the caller,
  who steers them (the credits and the self-test's slide viewer steer them
  differently), as do the pictures, which each loads from its own files.

  Constructing it fills the rays and panels from rand, and so does
  fillRaysAndPanels, which leaves the ring where it is. setUpState sets the
  light, the GL state and the view the scene is drawn in.
*/

#include "core/Object.h"
#include "game/Rubics.h"

#include <GL/gl.h>

class CreditsScene : public Object {
public:
    static constexpr int RAY_COUNT = 32;
    static constexpr int PANEL_COUNT = 32;
    static constexpr int PORTRAIT_COUNT = 5;

    struct Pictures {
        GLuint light;
        GLuint portraits[PORTRAIT_COUNT];
        GLuint group;
        GLuint panel;
    };

    CreditsScene();

    // New random rays and panels; the ring keeps its angle.
    void fillRaysAndPanels();
    static void setUpState();

    // The cube is drawn with cubeTexture bound when cubeTextured holds,
    // untextured otherwise; the group picture only when showGroup holds.
    void draw(const Pictures& pictures, Rubics& cube, const float (&spin)[3], GLuint cubeTexture, bool cubeTextured,
              bool showGroup);

private:
    struct Ray {
        float angles[3];
        float height;
    };
    struct Panel {
        float angle;
        float height;
    };

    void drawPanels(GLuint texture);
    void drawPortraits(const GLuint (&portraits)[PORTRAIT_COUNT]);
    static void drawCube(Rubics& cube, const float (&spin)[3], GLuint texture, bool textured);
    void drawRays(GLuint texture);
    static void drawGroup(GLuint texture);

    Ray rays[RAY_COUNT];
    Panel panels[PANEL_COUNT];
    float ringAngle;
};

#endif

#ifndef KAVREL_GAME_CREDITSINTRO_H
#define KAVREL_GAME_CREDITSINTRO_H

/*
  CreditsIntro is the lit 3D scene of the credits: rising translucent
  panels, a ring of five portraits turning about the vertical axis, the
  twisting cube in the middle, a burst of light rays and the group picture in
  front. Game::playIntro keeps one for the length of the intro and plays it
  frame by frame until a key is pressed; the intro plays no sound.

  Constructing it loads the scene's pictures, fills the rays and panels from
  rand (never seeded, so every run starts alike) and sets the GL state of the
  scene; destroying it unloads those pictures, switches lighting off and
  leaves the modelview at the identity. The frame rate is held below about
  66 frames a second by a 15 ms wait at the start of every frame.
*/

#include "core/Object.h"
#include "game/Rubics.h"

#include <GL/gl.h>

class CreditsIntro : public Object {
public:
    CreditsIntro();
    ~CreditsIntro() override;
    CreditsIntro(const CreditsIntro&) = delete;
    CreditsIntro& operator=(const CreditsIntro&) = delete;

    // One whole frame, from the wait to the buffer swap. True when a key was
    // pressed in this frame; mouse clicks and joystick buttons are not keys.
    bool playFrame();

    static constexpr int RAY_COUNT = 32;
    static constexpr int PANEL_COUNT = 32;
    static constexpr int PORTRAIT_COUNT = 5;

private:
    struct Ray {
        float angles[3];
        float height;
    };
    struct Panel {
        float angle;
        float height;
    };

    void steerCube();
    void drawPanels();
    void drawPortraits();
    void drawCube();
    void drawRays();
    void drawGroup() const;

    Ray rays[RAY_COUNT];
    Panel panels[PANEL_COUNT];
    float ringAngle;
    GLuint lightTexture;
    GLuint portraitTextures[PORTRAIT_COUNT];
    GLuint groupTexture;
    GLuint panelTexture;
    Rubics cube;
    float spin[3];
    int moveTimer;
};

#endif

#ifndef KAVREL_GAME_CREDITSINTRO_H
#define KAVREL_GAME_CREDITSINTRO_H

/*
  CreditsIntro is the lit 3D scene of the credits: rising translucent
  panels, a ring of five portraits turning about the vertical axis, the
  twisting cube in the middle, a burst of light rays and the group picture in
  front. Game::playIntro keeps one for the length of the intro and plays it
  frame by frame until a key is pressed; the intro plays no sound.

  CreditsScene draws the frames; this class loads the credits' pictures,
  steers the cube and paces the frames.

  Constructing it loads the scene's pictures, fills the rays and panels from
  rand (never seeded, so every run starts alike) and sets the GL state of the
  scene; destroying it unloads those pictures, switches lighting off and
  leaves the modelview at the identity. The frame rate is held below about
  66 frames a second by a 15 ms wait at the start of every frame.
*/

#include "core/Object.h"
#include "game/CreditsScene.h"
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

private:
    void steerCube();

    CreditsScene scene;
    CreditsScene::Pictures pictures;
    Rubics cube;
    float spin[3];
    int moveTimer;
};

#endif

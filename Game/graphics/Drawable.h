#ifndef KAVREL_GRAPHICS_DRAWABLE_H
#define KAVREL_GRAPHICS_DRAWABLE_H

/*
  Drawable is the base of every effect that an effect entity owns: the
  particle system and the effects built on it. The owner calls draw once per
  frame from the renderer's last step, with the camera transform applied;
  each effect advances and renders itself there. Deleting a Drawable through
  this base deletes the whole effect.
*/

#include "core/Object.h"

class Drawable : public Object {
public:
    ~Drawable() override = default;

    // Advances and renders the effect for one frame. The base draws nothing.
    virtual void draw() {}
};

#endif

#ifndef KAVREL_GRAPHICS_LIGHT_H
#define KAVREL_GRAPHICS_LIGHT_H

/*
  One light of OpenGL's fixed-function pipeline (GL_LIGHT0 and up): its
  ambient and diffuse colours, a position kept with them, and a frame of
  reference that places it in the world. OpenGL transforms a light position by
  the modelview matrix in force when it is sent, so the light is placed by
  multiplying its frame onto the modelview and sending the frame's origin
  (applyPosition); the stored position is only kept.

  Not an Object: the renderer embeds its light. Every call that talks to
  OpenGL needs a current context.
*/

#include "core/GLFrame.h"

#include <GL/gl.h>

class Light {
public:
    // The frame defaults, every colour and position value 0, and GL_LIGHT0
    // until set names another light.
    Light();
    // The frame defaults, then set with the four values.
    Light(const float ambient[4], const float diffuse[4], const float position[4], GLenum id);
    virtual ~Light();

    // Keeps the three vectors and the light name, sends the two colours to
    // OpenGL and places the light at the origin of the current modelview
    // matrix, as applyPosition does: OpenGL gets (0, 0, 0, 1), not position.
    void set(const float ambient[4], const float diffuse[4], const float position[4], GLenum id);

    // Keep four values; nothing is sent to OpenGL.
    void setAmbient(const float v[4]);
    void setDiffuse(const float v[4]);
    void setPosition(const float v[4]);

    // A positional light at the origin of the current modelview matrix. The
    // caller multiplies the frame's matrix (origin included) onto the
    // modelview around it, so that the light stands at the frame's origin.
    void applyPosition() const;

    // The frame that places the light; the renderer moves it and reads its
    // matrix.
    GLFrame* getFrame();

    // Sets both colours and the position to all 0.
    void clear();
    // Switches the light on or off in OpenGL.
    void enable(bool on) const;

    float ambient[4];
    float diffuse[4];
    float position[4];
    GLenum id;
    GLFrame frame;
};

#endif

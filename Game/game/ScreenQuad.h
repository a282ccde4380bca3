#ifndef KAVREL_GAME_SCREENQUAD_H
#define KAVREL_GAME_SCREENQUAD_H

/*
  The primitives the 2D pages (loading page, outro, menus, HUD) are drawn
  with. Pages are laid out in an 800 x 600 view with y upwards, whatever
  video mode is open:
      beginScreenView();
      drawScreenQuad(logoTexture, {144.0f, 344.0f, 656.0f, 600.0f});
      endScreenView();
  beginScreenView pushes that projection and turns lighting and the depth
  test off; each page adds its own blending and colour on top. endScreenView
  pops the projection, leaves the modelview matrix current with the depth
  test on and colour material off, as the 3D frame expects.
*/

#include <GL/gl.h>

struct ScreenRect {
    float left, bottom, right, top;
};

constexpr float SCREEN_VIEW_WIDTH = 800.0f;
constexpr float SCREEN_VIEW_HEIGHT = 600.0f;

void beginScreenView();
void endScreenView();

// The picture over the rectangle, texture coordinates from (0, 0) at its
// lower-left corner to (1, topT) at its upper-right.
void drawScreenQuad(GLuint texture, const ScreenRect& rect, float topT = 1.0f);

#endif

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
  pops the projection, leaves the modelview matrix current with colour
  material off and, unless asked to leave it off, the depth test on, as the
  3D frame expects.
*/

#include <GL/gl.h>

struct ScreenRect {
    float left, bottom, right, top;
};

constexpr float SCREEN_VIEW_WIDTH = 800.0f;
constexpr float SCREEN_VIEW_HEIGHT = 600.0f;

void beginScreenView();
// Whether endScreenView turns the depth test back on.
enum class DepthTest { RESTORED, LEFT_OFF };
void endScreenView(DepthTest depthTest = DepthTest::RESTORED);

// The picture over the rectangle, texture coordinates from (0, 0) at its
// lower-left corner to (1, topT) at its upper-right.
void drawScreenQuad(GLuint texture, const ScreenRect& rect, float topT = 1.0f);

#endif

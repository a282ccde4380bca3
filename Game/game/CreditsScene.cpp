/*
 * Draws one frame of the credits scene a call with immediate-mode OpenGL and moves the panels,
 * ring and rays along as it draws them. setUpState has to run first with the modelview matrix
 * current: it leaves the view there, and the drawing steps push and pop around it so that the next
 * frame finds it unchanged. Motion is counted in calls, not in time, so the frame rate sets its
 * speed. The steps also share the texture, blend and cull state, and those that change it put back
 * what the later ones rely on.
 */
#include "game/CreditsScene.h"

#include <cstdlib>

namespace {

constexpr float VIEW_DISTANCE = 120.0f;

constexpr float PANEL_DEPTH = 150.0f;
constexpr float PANEL_TOP = 150.0f;
constexpr float PANEL_RISE = 0.007f;
constexpr float PANEL_TURN = 0.00003f;

constexpr float RING_STEP = 0.7f;
constexpr float PORTRAIT_STEP = 72.0f;
constexpr float RING_RADIUS = 50.0f;
constexpr float PORTRAIT_HALF_SIZE = 30.0f;
constexpr float GROUP_HALF_SIZE = 15.0f;

constexpr float RAY_DRIFT = 0.0007f;
constexpr float RAY_LOW_SLOPE = 0.01f;
constexpr float RAY_HIGH_SLOPE = 0.015f;

// A value of the scene's random set-up: 0 to 999.9 in steps of 0.1.
float randomTenth()
{
    return (std::rand() % 10000) * 0.1f;
}

float randomDrift(float scale)
{
    return (std::rand() % 5000) * scale;
}

// A quad in the z = depth plane facing +z, the picture from (0, 0) at the
// lower-left; mirrored runs the picture right to left.
void drawFlatQuad(float left, float bottom, float right, float top, float depth, bool mirrored = false)
{
    const float sLeft = mirrored ? 1.0f : 0.0f;
    const float sRight = 1.0f - sLeft;
    // The corners run counter-clockwise seen from +z, which makes that side the front face; the
    // culling in drawPortraits depends on this order.
    glBegin(GL_QUADS);
    glTexCoord2f(sLeft, 0.0f);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(sRight, 0.0f);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(sRight, 1.0f);
    glVertex3f(right, top, depth);
    glTexCoord2f(sLeft, 1.0f);
    glVertex3f(left, top, depth);
    glEnd();
}

void setUpLight()
{
    const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 0.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 0.0f};
    const GLfloat position[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    // GL transforms the position by the modelview matrix current at this call, so the view set
    // later in setUpState and the scene's rotations do not move the light.
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
}

}  // namespace

CreditsScene::CreditsScene() : rays{}, panels{}, ringAngle(0.0f)
{
    fillRaysAndPanels();
}

// Draws 192 values from rand, four for a ray and then two for a panel, so changing the order or
// the counts changes the picture that a given seed produces.
void CreditsScene::fillRaysAndPanels()
{
    for (Ray& ray : rays) {
        for (float& angle : ray.angles)
            angle = randomTenth();
        ray.height = randomTenth();
    }
    for (Panel& panel : panels) {
        panel.angle = randomTenth();
        panel.height = randomTenth();
    }
}

void CreditsScene::setUpState()
{
    setUpLight();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // From here glColor sets the ambient and diffuse material, which is how the colours in the
    // draw functions take effect under lighting.
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LIGHTING);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -VIEW_DISTANCE);
}

// The order matters for blending: the rays are added to what is already drawn, and the
// half-transparent group picture is mixed over the result.
void CreditsScene::draw(const Pictures& pictures, Rubics& cube, const float (&spin)[3], GLuint cubeTexture,
                        bool cubeTextured, bool showGroup)
{
    drawPanels(pictures.panel);
    drawPortraits(pictures.portraits);
    drawCube(cube, spin, cubeTexture, cubeTextured);
    drawRays(pictures.light);
    if (showGroup)
        drawGroup(pictures.group);
}

// The panels rise behind the scene and start again from below once past
// the top, each at a fresh angle.
void CreditsScene::drawPanels(GLuint texture)
{
    glEnable(GL_TEXTURE_2D);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    // Puts the panels' axis at z = 50, so a panel at angle 0 stands at z = 50 - 150 = -100, and
    // one at 180 degrees at z = 200, behind the viewer at 120.
    glTranslatef(0.0f, 0.0f, RING_RADIUS);
    for (Panel& panel : panels) {
        glPushMatrix();
        glRotatef(panel.angle, 0.0f, 1.0f, 0.0f);
        glTranslatef(0.0f, panel.height, -PANEL_DEPTH);
        panel.height += randomDrift(PANEL_RISE);
        panel.angle += randomDrift(PANEL_TURN);
        // Start heights reach 999.9, so a panel that begins at 400 is drawn there once and then
        // restarts at -150. The matrix is already set, so the new values show in the next frame.
        if (panel.height > PANEL_TOP) {
            panel.height = -PANEL_TOP;
            panel.angle = static_cast<float>(std::rand() % 5000);
        }
        glBindTexture(GL_TEXTURE_2D, texture);
        glColor4f(0.2f, 0.09f, 0.09f, 0.4f);
        drawFlatQuad(-100.0f, -200.0f, 100.0f, 200.0f, 0.0f);
        glPopMatrix();
    }
    glPopMatrix();
}

// Only the portraits on the far side of the ring show, facing the viewer
// through their backs: hence the front faces culled and the mirrored
// pictures.
void CreditsScene::drawPortraits(const GLuint (&portraits)[PORTRAIT_COUNT])
{
    ringAngle += RING_STEP;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glPushMatrix();
    glRotatef(ringAngle, 0.0f, 1.0f, 0.0f);
    glCullFace(GL_FRONT);
    for (const GLuint portrait : portraits) {
        glBindTexture(GL_TEXTURE_2D, portrait);
        // The turns accumulate: the portraits stand at 72, 144, 216, 288 and 360 degrees past
        // ringAngle, evenly spaced round the ring.
        glRotatef(PORTRAIT_STEP, 0.0f, 1.0f, 0.0f);
        drawFlatQuad(-PORTRAIT_HALF_SIZE, -PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, PORTRAIT_HALF_SIZE, RING_RADIUS,
                     true);
    }
    // Back to culling back faces, or the group picture, which faces the viewer, would be the side
    // selected for culling.
    glCullFace(GL_BACK);
    glPopMatrix();
}

void CreditsScene::drawCube(Rubics& cube, const float (&spin)[3], GLuint texture, bool textured)
{
    if (textured)
        glBindTexture(GL_TEXTURE_2D, texture);
    else
        glDisable(GL_TEXTURE_2D);
    glPushMatrix();
    glRotatef(spin[0], 1.0f, 0.0f, 0.0f);
    glRotatef(spin[1], 0.0f, 1.0f, 0.0f);
    glRotatef(spin[2], 0.0f, 0.0f, 1.0f);
    cube.draw();
    glPopMatrix();
    // The rays and the group picture are drawn next and need texturing on, whichever way the cube
    // was drawn.
    glEnable(GL_TEXTURE_2D);
}

// Each ray is a thin fan from the centre, bright at its root, added to what
// lies behind it.
void CreditsScene::drawRays(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    for (Ray& ray : rays) {
        glPushMatrix();
        glRotatef(ray.angles[0], 1.0f, 0.0f, 0.0f);
        glRotatef(ray.angles[1], 0.0f, 1.0f, 0.0f);
        glRotatef(ray.angles[2], 0.0f, 0.0f, 1.0f);
        for (float& angle : ray.angles)
            angle -= randomDrift(RAY_DRIFT);
        // The first angle serves twice, as the turn about x and as the half-width of the ray. It
        // shrinks by up to 3.5 a frame and passes through zero into negative values, where the two
        // outer corners change sides.
        const float spread = ray.angles[0];
        glBegin(GL_TRIANGLES);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glVertex3f(0.0f, 0.0f, 0.0f);
        glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
        // With height 400 and spread 200 the outer corners are (0, 4, -200) and (0, 6, 200): long
        // in z and only 2 apart in y, hence the thin shape.
        glVertex3f(0.0f, ray.height * RAY_LOW_SLOPE, -spread);
        glVertex3f(0.0f, ray.height * RAY_HIGH_SLOPE, spread);
        glEnd();
        glPopMatrix();
    }
    // Restores ordinary blending for the group picture and for the next frame's panels, which
    // would otherwise be added as light.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void CreditsScene::drawGroup(GLuint texture)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(0.1f, 1.0f, 1.0f, 0.5f);
    // At z = 50 the picture is 70 units from the viewer, level with the ring's nearest point,
    // where the portraits are culled.
    drawFlatQuad(-GROUP_HALF_SIZE, -GROUP_HALF_SIZE, GROUP_HALF_SIZE, GROUP_HALF_SIZE, RING_RADIUS);
}

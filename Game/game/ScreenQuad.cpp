/*
 * Brackets flat 2D drawing: beginScreenView pushes the projection, quads follow, and endScreenView
 * must pop it once per begin.
 */
#include "game/ScreenQuad.h"

#include <GL/glu.h>

void beginScreenView()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0.0, SCREEN_VIEW_WIDTH, 0.0, SCREEN_VIEW_HEIGHT);
    // The modelview matrix is not reset, so whatever it holds still moves the quads.
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
}

void endScreenView(DepthTest depthTest)
{
    // Otherwise the depth test stays off, as beginScreenView left it.
    if (depthTest == DepthTest::RESTORED)
        glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glDisable(GL_COLOR_MATERIAL);
}

void drawScreenQuad(GLuint texture, const ScreenRect& rect, float topT)
{
    glBindTexture(GL_TEXTURE_2D, texture);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(rect.left, rect.bottom);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(rect.right, rect.bottom);
    // A topT of 0.5 stretches the texture's t range 0 to 0.5 over the full height.
    glTexCoord2f(1.0f, topT);
    glVertex2f(rect.right, rect.top);
    glTexCoord2f(0.0f, topT);
    glVertex2f(rect.left, rect.top);
    glEnd();
}

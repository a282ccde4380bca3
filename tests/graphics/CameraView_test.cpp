/*
 * Checks the camera's view matrix against gluLookAt: each pose is written into the shared Camera,
 * both matrices are built from identity and read back, and their sixteen elements are compared.
 */
#include "graphics/Camera.h"

#include "graphics/DisplayTest.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using CameraViewTest = DisplayTest;

void modelview(float m[16])
{
    // OpenGL fills the array column by column, so elements 12 to 14 hold the translation.
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
}

}  // namespace

// The view is the one that looks from the camera's origin along its forward
// axis with its up axis up, whatever way the camera stands.
TEST_F(CameraViewTest, LooksFromTheOriginAlongForwardWithUpUp)
{
    Camera* camera = Camera::getInstance();
    const struct {
        float origin[3];
        float forward[3];
        // Keep forward and up unit length and perpendicular, because gluLookAt normalises what it
        // is given. In the second pose the dot product is -0.48 + 0.48 = 0.
        float up[3];
    } poses[] = {
        {{0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{3, 5, 8}, {0, -0.6f, -0.8f}, {0, 0.8f, -0.6f}},
        {{-2, 4, 1}, {0.6f, 0, 0.8f}, {0, 1, 0}},
    };
    glMatrixMode(GL_MODELVIEW);
    for (const auto& pose : poses) {
        camera->setOrigin(pose.origin);
        for (int i = 0; i < 3; ++i) {
            camera->getForward()[i] = pose.forward[i];
            camera->getUp()[i] = pose.up[i];
        }
        glLoadIdentity();
        camera->applyViewTransform();
        float applied[16];
        modelview(applied);

        // gluLookAt multiplies the current matrix, so the camera's result must be cleared first.
        glLoadIdentity();
        gluLookAt(pose.origin[0], pose.origin[1], pose.origin[2], pose.origin[0] + pose.forward[0],
                  pose.origin[1] + pose.forward[1], pose.origin[2] + pose.forward[2], pose.up[0], pose.up[1],
                  pose.up[2]);
        float expected[16];
        modelview(expected);
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(applied[i], expected[i], 1e-5f) << "element " << i;
    }
    Camera::destroyInstance();
}

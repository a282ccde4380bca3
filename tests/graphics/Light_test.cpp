/*
 * Compares what a Light keeps in its own arrays with what the GL context reports back through
 * glGetLightfv. The fixture resets the modelview first, because GL transforms a light's position
 * by the current modelview when it is sent, so the expected positions hold under a known matrix.
 */
#include "graphics/Light.h"

#include "graphics/DisplayTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Floats = std::vector<float>;

const float AMBIENT[4] = {0.3f, 0.3f, 0.7f, 1.0f};
const float DIFFUSE[4] = {0.25f, 0.5f, 0.125f, 1.0f};
const float POSITION[4] = {0.07f, 0.7f, 0.7f, 0.2f};

Floats lightValue(GLenum light, GLenum what)
{
    // No expected value is -9, so a query that wrote nothing would show as a mismatch.
    float v[4] = {-9, -9, -9, -9};
    glGetLightfv(light, what, v);
    return Floats(v, v + 4);
}

class LightTest : public DisplayTest {
protected:
    LightTest()
    {
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
};

TEST(LightDefaultsTest, AFreshLightIsAllZeroWithTheFrameDefaults)
{
    Light light;
    EXPECT_EQ(Floats(light.ambient, light.ambient + 4), Floats(4, 0.0f));
    EXPECT_EQ(Floats(light.diffuse, light.diffuse + 4), Floats(4, 0.0f));
    EXPECT_EQ(Floats(light.position, light.position + 4), Floats(4, 0.0f));
    EXPECT_EQ(light.getFrame(), &light.frame);
    EXPECT_EQ(Floats(light.frame.origin, light.frame.origin + 3), (Floats{0, 0, 0}));
    EXPECT_EQ(Floats(light.frame.forward, light.frame.forward + 3), (Floats{0, 0, -1}));
    EXPECT_EQ(Floats(light.frame.up, light.frame.up + 3), (Floats{0, 1, 0}));

    // The array already holds zeros here, so clear needs a non-zero position to prove anything.
    light.setPosition(POSITION);
    light.clear();
    EXPECT_EQ(Floats(light.position, light.position + 4), Floats(4, 0.0f));
}

TEST_F(LightTest, SetSendsTheColoursAndPlacesTheLightAtTheModelviewOrigin)
{
    for (GLenum id : {GLenum(GL_LIGHT0), GLenum(GL_LIGHT2)}) {
        Light light(AMBIENT, DIFFUSE, POSITION, id);
        EXPECT_EQ(light.id, id);
        EXPECT_EQ(lightValue(id, GL_AMBIENT), Floats(AMBIENT, AMBIENT + 4)) << id;
        EXPECT_EQ(lightValue(id, GL_DIFFUSE), Floats(DIFFUSE, DIFFUSE + 4)) << id;
        // The modelview is the identity, so the origin with w 1 comes back; POSITION stays in the
        // light and is not what GL received.
        EXPECT_EQ(lightValue(id, GL_POSITION), (Floats{0, 0, 0, 1})) << id;
        EXPECT_EQ(Floats(light.position, light.position + 4), Floats(POSITION, POSITION + 4)) << id;
    }
    EXPECT_EQ(lightValue(GL_LIGHT1, GL_POSITION), (Floats{0, 0, 1, 0})) << "a light not set keeps GL's default";
}

TEST_F(LightTest, ItsFrameMultipliedOntoTheViewPlacesIt)
{
    Light light;
    light.set(AMBIENT, DIFFUSE, POSITION, GL_LIGHT0);
    light.getFrame()->setOrigin(50, 50, 75);
    float m[16];
    glPushMatrix();
    light.getFrame()->getMatrix(m, false);
    glMultMatrixf(m);
    // Has to come before the pop: GL stores the position as transformed by the modelview at this
    // call, so the pop does not move it afterwards.
    light.applyPosition();
    glPopMatrix();
    EXPECT_EQ(lightValue(GL_LIGHT0, GL_POSITION), (Floats{50, 50, 75, 1}));
}

TEST_F(LightTest, TheSettersKeepValuesWithoutTellingOpenGL)
{
    Light light;
    light.set(AMBIENT, DIFFUSE, POSITION, GL_LIGHT0);
    const float other[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    light.setAmbient(other);
    light.setDiffuse(other);
    light.setPosition(other);
    for (const float* stored : {light.ambient, light.diffuse, light.position})
        EXPECT_EQ(Floats(stored, stored + 4), Floats(other, other + 4));
    // GL still reports what set sent, not the 0.5 values now stored.
    EXPECT_EQ(lightValue(GL_LIGHT0, GL_AMBIENT), Floats(AMBIENT, AMBIENT + 4));
    EXPECT_EQ(lightValue(GL_LIGHT0, GL_DIFFUSE), Floats(DIFFUSE, DIFFUSE + 4));
    EXPECT_EQ(lightValue(GL_LIGHT0, GL_POSITION), (Floats{0, 0, 0, 1}));
}

TEST_F(LightTest, EnableSwitchesTheLightOffAndOn)
{
    Light light(AMBIENT, DIFFUSE, POSITION, GL_LIGHT3);
    // GL lights start disabled, so switching on first makes the later off a real change.
    light.enable(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    light.enable(false);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
    light.enable(true);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
}

}  // namespace

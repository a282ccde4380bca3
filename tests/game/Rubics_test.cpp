// The cube is drawn as the credits see it, from 120 units in front, but with
// lighting and blending off so that every cubie shows its own colour whatever
// its pulse. Its strips are counted through this executable's own glBegin and
// glVertex3f, which the linker puts in front of the library's for every call
// in the executable; each notes the call and hands on to the library.
#include "game/Rubics.h"

#include "graphics/DisplayTest.h"
#include "graphics/TextureManager.h"
#include "support/LibraryFunction.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// While counting: each glBegin's mode with the vertices given after it.
bool counting = false;
std::vector<std::pair<GLenum, int>> primitives;

}  // namespace

extern "C" void glBegin(GLenum mode)
{
    static const auto library = libraryFunction<void (*)(GLenum)>("glBegin");
    if (counting)
        primitives.emplace_back(mode, 0);
    library(mode);
}

extern "C" void glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    static const auto library = libraryFunction<void (*)(GLfloat, GLfloat, GLfloat)>("glVertex3f");
    if (counting && !primitives.empty())
        ++primitives.back().second;
    library(x, y, z);
}

namespace {

const Pixel BACKGROUND{0, 0, 255};

class RubicsTest : public DisplayTest {
protected:
    RubicsTest()
    {
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_DEPTH_TEST);
        glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    }

    // Draws frames until the cube has drawn the given number, leaving the
    // last in the back buffer.
    void drawUntil(int frame)
    {
        while (drawn < frame) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            glTranslatef(0.0f, 0.0f, -120.0f);
            cube.draw();
            ++drawn;
        }
    }

    // Where the point of the cube's space shows on the screen, from the
    // top-left corner, with its depth, under the current matrices.
    static void project(const float point[3], int& x, int& y, double& depth)
    {
        GLdouble modelview[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx, wy, wz;
        gluProject(point[0], point[1], point[2], modelview, projection, viewport, &wx, &wy, &wz);
        x = static_cast<int>(wx);
        y = viewport[3] - 1 - static_cast<int>(wy);
        depth = wz;
    }

    static Pixel seenAt(const float point[3])
    {
        int x, y;
        double depth;
        project(point, x, y, depth);
        return backBufferPixel(x, y);
    }

    Rubics cube;
    int drawn = 0;
};

// A twist starts only at a multiple of 90 frames and takes the request last
// made before that boundary.
TEST_F(RubicsTest, TwistChangesEveryNinetyFramesToTheLastRequest)
{
    cube.setNextMove(Rubics::TOP_TURN_BACK);
    drawUntil(50);
    cube.setNextMove(Rubics::TOP_TURN);
    const struct {
        int frame, move;
    } cases[] = {{89, Rubics::NO_MOVE}, {90, Rubics::TOP_TURN}, {179, Rubics::TOP_TURN}, {180, Rubics::BOTTOM_TURN}};
    for (const auto& c : cases) {
        if (c.frame == 179)
            cube.setNextMove(Rubics::BOTTOM_TURN);
        drawUntil(c.frame);
        EXPECT_EQ(cube.getCurrentMove(), c.move) << "frame " << c.frame;
    }
}

struct TwistCase {
    int move;
    float turning[3];  // inside the turned layer only
    float still[3];    // beside a layer that must not turn
};

// 22 frames into a twist its layer stands 44 degrees off: its corners reach
// past the cube's square outline, while the rest of the cube stays inside
// it. Before the first boundary nothing turns.
TEST_F(RubicsTest, OnlyTheTwistedLayerTurns)
{
    const TwistCase cases[] = {
        {Rubics::TOP_TURN, {19, 11, 0}, {19, 0, 0}},       {Rubics::TOP_TURN_BACK, {19, 11, 0}, {19, 0, 0}},
        {Rubics::BOTTOM_TURN, {19, -11, 0}, {19, 0, 0}},   {Rubics::BOTTOM_TURN_BACK, {19, -11, 0}, {19, 0, 0}},
        {Rubics::LEFT_TURN, {-11, 19, 0}, {0, 19, 0}},     {Rubics::LEFT_TURN_TOO, {-11, 19, 0}, {0, 19, 0}},
        {Rubics::RIGHT_TURN, {11, 19, 0}, {0, 19, 0}},     {Rubics::RIGHT_TURN_TOO, {11, 19, 0}, {0, 19, 0}},
    };
    for (const TwistCase& c : cases) {
        cube = Rubics();
        drawn = 0;
        cube.setNextMove(c.move);
        drawUntil(89);
        EXPECT_EQ(seenAt(c.turning), BACKGROUND) << "move " << c.move << " before its boundary";
        drawUntil(90 + 22);
        EXPECT_FALSE(seenAt(c.turning) == BACKGROUND) << "move " << c.move;
        EXPECT_EQ(seenAt(c.still), BACKGROUND) << "move " << c.move;
    }
}

// The shell is yellow until it has grown by 30, white at 30 and carries the
// cube's picture beyond it.
TEST_F(RubicsTest, ShellLooksChangeAtAGrowthOf30)
{
    writePicture(tree, "shell.png", 8, 8, Rgba{0, 200, 100, 255});
    TextureManager::getInstance()->loadTexture("shell.png");
    cube.texture = TextureManager::getInstance()->getTexture("shell.png");
    glEnable(GL_TEXTURE_2D);
    const float centre[3] = {0, 0, 40};
    const struct {
        float explode;
        Pixel seen;
    } cases[] = {{29.0f, {255, 255, 0}}, {30.0f, {255, 255, 255}}, {30.5f, {0, 200, 100}}};
    for (const auto& c : cases) {
        cube.explode = c.explode;
        drawUntil(drawn + 1);
        EXPECT_EQ(seenAt(centre), c.seen) << "growth " << c.explode;
    }
}

// Every face of a cubie winds counter-clockwise seen from outside, so that
// with back faces culled the near face is the one drawn: turned towards the
// viewer in turn, each face shows at the cubie's front depth.
TEST_F(RubicsTest, EveryCubieFaceIsSeenFromOutside)
{
    const struct {
        const char* face;
        float angle, x, y;
    } turns[] = {{"+z", 0, 0, 1}, {"-z", 180, 0, 1}, {"-x", 90, 0, 1},
                 {"+x", -90, 0, 1}, {"+y", 90, 1, 0}, {"-y", -90, 1, 0}};
    for (const auto& t : turns) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        glTranslatef(0.0f, 0.0f, -120.0f);
        const float front[3] = {0, 0, Rubics::CUBIE_HALF_SIZE};
        int x, y;
        double expected;
        project(front, x, y, expected);
        glRotatef(t.angle, t.x, t.y, 0.0f);
        glColor3f(1.0f, 0.0f, 0.0f);
        cube.drawCubie();

        GLfloat depth = 0.0f;
        glReadPixels(x, 599 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_NEAR(depth, expected, 1e-4) << "face " << t.face;
        EXPECT_EQ(backBufferPixel(x, y), (Pixel{255, 0, 0})) << "face " << t.face;
    }
}

// Every box is one strip of 35 vertices: a cubie on its own, and each of the
// 27 boxes of a frame (the shell and the 26 outer cubies).
TEST_F(RubicsTest, EveryBoxIsOneStripOf35Vertices)
{
    const std::pair<GLenum, int> strip{GL_TRIANGLE_STRIP, 35};
    counting = true;
    cube.drawCubie();
    EXPECT_EQ(primitives, (std::vector<std::pair<GLenum, int>>{strip}));
    primitives.clear();
    cube.draw();
    EXPECT_EQ(primitives, (std::vector<std::pair<GLenum, int>>(27, strip)));
    counting = false;
    primitives.clear();
}

// Each cubie drawn moves the pulse a step; it turns at either end and so
// stays within a step of 0 to 1.
TEST_F(RubicsTest, PulseStaysWithinOneStepOf0To1)
{
    float lowest = cubePulse, highest = cubePulse;
    for (int frame = 0; frame < 120; ++frame) {
        drawUntil(drawn + 1);
        lowest = std::fmin(lowest, cubePulse);
        highest = std::fmax(highest, cubePulse);
        ASSERT_GE(cubePulse, -0.0021f) << "frame " << frame;
        ASSERT_LE(cubePulse, 1.0021f) << "frame " << frame;
    }
    EXPECT_LT(lowest, 0.05f);
    EXPECT_GT(highest, 0.95f);
}

}  // namespace

/*
 * Checks GLFrame, a position with a forward and an up vector, by moving and turning frames and
 * comparing the vectors with values worked out by hand. The x axis is not among the compared
 * members but is asked for through getXAxis, and it equals up cross forward. Local moves and turns
 * depend on the frame's current axes, so the order of calls matters: a yaw before a move changes
 * where the move leads.
 */
#include "core/GLFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

constexpr float HALF_PI = 1.57079632679489661923f;
// The cosine of a float quarter turn is about -4e-8, not zero, so turned vectors can't be compared
// exactly.
constexpr float TOLERANCE = 1e-6f;

struct Vec3 {
    float x, y, z;
};

// Reads three floats from the pointer, so it serves for the frame's vectors as well as for a
// column inside a matrix.
void expectVec(const float* actual, const Vec3& expected)
{
    EXPECT_NEAR(actual[0], expected.x, TOLERANCE);
    EXPECT_NEAR(actual[1], expected.y, TOLERANCE);
    EXPECT_NEAR(actual[2], expected.z, TOLERANCE);
}

// Compares exactly, without the tolerance, because it is meant for frames that must not have
// changed at all.
void expectSameFrame(const GLFrame& actual, const GLFrame& expected)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(actual.origin[i], expected.origin[i]) << "origin " << i;
        EXPECT_EQ(actual.forward[i], expected.forward[i]) << "forward " << i;
        EXPECT_EQ(actual.up[i], expected.up[i]) << "up " << i;
    }
}

// Up (0, 1, 0) cross forward (0, 0, -1) gives (-1, 0, 0), which is why moving right from the
// default frame lowers x.
TEST(GLFrame, DefaultFrameFacesMinusZWithItsXAxisAlongMinusX)
{
    const GLFrame frame;
    expectVec(frame.getOrigin(), {0, 0, 0});
    expectVec(frame.getForward(), {0, 0, -1});
    expectVec(frame.getUp(), {0, 1, 0});
    float xAxis[3];
    frame.getXAxis(xAxis);
    expectVec(xAxis, {-1, 0, 0});
}

TEST(GLFrame, MovesAlongWorldAndLocalAxes)
{
    struct Case {
        const char* name;
        std::function<void(GLFrame&)> move;
        Vec3 origin;
    };
    const Case cases[] = {
        {"moveForward", [](GLFrame& f) { f.moveForward(2); }, {0, 0, -2}},
        {"moveRight", [](GLFrame& f) { f.moveRight(1); }, {-1, 0, 0}},
        {"translateWorld", [](GLFrame& f) { f.translateWorld(1, 2, 3); }, {1, 2, 3}},
        {"translateLocal", [](GLFrame& f) { f.translateLocal(1, 0, 2); }, {-1, 0, -2}},
        {"translateLocal up", [](GLFrame& f) { f.translateLocal(0, 4, 0); }, {0, 4, 0}},
        {"translateLocal after a quarter turn",
         [](GLFrame& f) {
             // The turn makes forward (-1, 0, 0) and the x axis (0, 0, 1), so one step along x and
             // two forward end at (-2, 0, 1).
             f.rotateLocalY(HALF_PI);
             f.translateLocal(1, 0, 2);
         },
         {-2, 0, 1}},
        {"setOrigin by value", [](GLFrame& f) { f.setOrigin(5, -1, 7); }, {5, -1, 7}},
        {"setOrigin from an array",
         [](GLFrame& f) {
             const float point[3] = {-3, 2, 9};
             f.setOrigin(point);
         },
         {-3, 2, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new frame, or the moves would add up.
        GLFrame frame;
        c.move(frame);
        expectVec(frame.getOrigin(), c.origin);
        EXPECT_EQ(frame.getOriginX(), frame.origin[0]);
        EXPECT_EQ(frame.getOriginZ(), frame.origin[2]);
    }
}

TEST(GLFrame, QuarterTurnAboutLocalYMatchesRotateLocalY)
{
    GLFrame turned;
    turned.setOrigin(10, 0, 5);
    // The axis is given in local coordinates, but local y equals world y here, so both ways of
    // turning must agree. The origin away from zero shows that the frame turns in place and does
    // not circle the world's origin.
    turned.rotateLocal(HALF_PI, 0, 1, 0);
    expectVec(turned.forward, {-1, 0, 0});
    expectVec(turned.up, {0, 1, 0});
    expectVec(turned.origin, {10, 0, 5});

    GLFrame yawed;
    yawed.setOrigin(10, 0, 5);
    yawed.rotateLocalY(HALF_PI);
    // The general rotation rounds up's y to within a float step of 1.
    expectVec(yawed.forward, {turned.forward[0], turned.forward[1], turned.forward[2]});
    expectVec(yawed.up, {turned.up[0], turned.up[1], turned.up[2]});
}

TEST(GLFrame, RotateLocalTakesTheAxisInTheFramesOwnCoordinates)
{
    struct Case {
        const char* name;
        std::function<void(GLFrame&)> turn;
        Vec3 forward;
        Vec3 up;
    };
    const Case cases[] = {
        // Local x is world -x: a positive turn about it pitches forward down.
        {"pitch", [](GLFrame& f) { f.rotateLocal(HALF_PI, 1, 0, 0); }, {0, -1, 0}, {0, 0, -1}},
        {"roll", [](GLFrame& f) { f.rotateLocal(HALF_PI, 0, 0, 1); }, {0, 0, -1}, {1, 0, 0}},
        {"roll after a yaw",
         [](GLFrame& f) {
             f.rotateLocalY(HALF_PI);
             // After the yaw, local z points along world -x, so the roll takes up to (0, 0, -1); a
             // roll about world z would have moved forward too. The axis has length 3 and the
             // result is still of unit length, so the axis length must not scale the turn.
             f.rotateLocal(HALF_PI, 0, 0, 3);
         },
         {-1, 0, 0},
         {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GLFrame frame;
        frame.setOrigin(1, 2, 3);
        c.turn(frame);
        expectVec(frame.forward, c.forward);
        expectVec(frame.up, c.up);
        expectVec(frame.origin, {1, 2, 3});
    }
}

TEST(GLFrame, RotateLocalAboutAZeroAxisChangesNothing)
{
    GLFrame frame;
    frame.setOrigin(4, 5, 6);
    // Turned off the default first, so that a reset to the default frame would show up as a
    // change. A zero axis has no direction and can't be scaled to unit length.
    frame.rotateLocalY(0.3f);
    const GLFrame before = frame;
    frame.rotateLocal(1.0f, 0, 0, 0);
    expectSameFrame(frame, before);
}

TEST(GLFrame, MatrixColumnsAreTheAxesAndTheOrigin)
{
    GLFrame frame;
    float m[16];
    frame.getMatrix(m, true);
    // Each group of four is one column, in OpenGL's order: x axis, up, forward, then the origin.
    // With the flag true the last column stays 0, 0, 0, 1.
    const float defaultRotation[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], defaultRotation[i]) << "element " << i;

    frame.setOrigin(2, 0, 3);
    frame.getMatrix(m, false);
    const float placed[4] = {2, 0, 3, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m[12 + i], placed[i]) << "element " << 12 + i;
    // The array still holds 2, 0, 3 from the call before, so the rotation-only form must write the
    // last column and not just skip it.
    frame.getMatrix(m, true);
    const float unplaced[4] = {0, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m[12 + i], unplaced[i]) << "element " << 12 + i;

    frame.rotateLocalY(HALF_PI);
    frame.getMatrix(m, false);
    float xAxis[3];
    frame.getXAxis(xAxis);
    // Columns start at elements 0, 4 and 8. After the turn they must follow the frame's current
    // axes, not the default ones.
    expectVec(m, {xAxis[0], xAxis[1], xAxis[2]});
    expectVec(m + 4, {frame.up[0], frame.up[1], frame.up[2]});
    expectVec(m + 8, {frame.forward[0], frame.forward[1], frame.forward[2]});
}

TEST(GLFrame, PrintsItsThreeAxes)
{
    const GLFrame frame;
    testing::internal::CaptureStdout();
    frame.print();
    // The text is matched exactly, so a component that came out as negative zero would print as
    // -0.000000 and fail.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "x:\t-1.000000\t0.000000\t0.000000\n"
              "y:\t0.000000\t1.000000\t0.000000\n"
              "z:\t0.000000\t0.000000\t-1.000000\n");
}

}  // namespace

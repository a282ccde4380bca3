#include "graphics/Camera.h"

#include "sound/SoundManager.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float TOLERANCE = 1e-4f;
// The turn depends on the milliseconds between the test's clock reading and
// the update's: a few of them move the heading by a few hundredths of a
// degree at the game's turn rate.
constexpr double TURN_TOLERANCE_DEGREES = 0.3;
constexpr double PI = 3.14159265358979323846;

void expectVector(const float* actual, float x, float y, float z, const char* what)
{
    EXPECT_NEAR(actual[0], x, TOLERANCE) << what;
    EXPECT_NEAR(actual[1], y, TOLERANCE) << what;
    EXPECT_NEAR(actual[2], z, TOLERANCE) << what;
}

// Degrees from the facing (0, 0, -1) to the level part of v, positive toward
// -x, as a turn about +y measures them.
double headingDegrees(const float v[3])
{
    return std::atan2(-v[0], -v[2]) * 180.0 / PI;
}

// a - b, wrapped into -180 to 180.
double degreesApart(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

// The level direction headingDegrees reads as the given angle.
void setHeading(float v[3], double degrees)
{
    const double a = degrees * PI / 180.0;
    v[0] = static_cast<float>(-std::sin(a));
    v[1] = 0.0f;
    v[2] = static_cast<float>(-std::cos(a));
}

class CameraTest : public testing::Test {
protected:
    // The first SDL_Init of the process starts the tick counter.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }

    CameraTest() : camera(Camera::getInstance())
    {
        camera->init(0, 0, 0);
        camera->setOffsets(0, 5.0f, 8.0f);
        camera->setLookAhead(0);
        camera->turnRate = 2.0f;
    }

    ~CameraTest() override
    {
        Camera::destroyInstance();
        SoundManager::destroyInstance();
    }

    Camera* camera;
    GLFrame target;
};

TEST_F(CameraTest, StandsBehindAndAboveTheTargetAndLooksAtOrAheadOfIt)
{
    struct Case {
        const char* name;
        float targetOrigin[3];
        float side;
        float lookAhead;
        float origin[3];
        float forward[3];
        float up[3];
    };
    const Case cases[] = {
        {"at the origin", {0, 0, 0}, 0, 0, {0, 5, 8}, {0, -0.5299989f, -0.8479983f}, {0, 0.8479983f, -0.5299989f}},
        {"side is not applied", {0, 0, 0}, 3, 0, {0, 5, 8}, {0, -0.5299989f, -0.8479983f}, {0, 0.8479983f, -0.5299989f}},
        {"looking ahead", {0, 0, 0}, 0, 2, {0, 5, 8}, {0, -0.4472136f, -0.8944272f}, {0, 0.8944272f, -0.4472136f}},
        {"elsewhere", {10, 1, 20}, 0, 0, {10, 6, 28}, {0, -0.5299989f, -0.8479983f}, {0, 0.8479983f, -0.5299989f}},
    };
    for (const Case& c : cases) {
        camera->init(0, 0, 0);
        camera->setOffsets(c.side, 5.0f, 8.0f);
        camera->setLookAhead(c.lookAhead);
        target.setOrigin(c.targetOrigin);
        camera->update(&target);
        expectVector(camera->origin, c.origin[0], c.origin[1], c.origin[2], c.name);
        expectVector(camera->forward, c.forward[0], c.forward[1], c.forward[2], c.name);
        expectVector(camera->up, c.up[0], c.up[1], c.up[2], c.name);
    }
}

TEST_F(CameraTest, TheListenerFacesTheWayTheCameraDoes)
{
    camera->update(&target);
    ASSERT_NE(alcGetCurrentContext(), nullptr) << "needs the null sound driver";
    float orientation[6];
    alGetListenerfv(AL_ORIENTATION, orientation);
    expectVector(orientation, camera->forward[0], camera->forward[1], camera->forward[2], "at");
    expectVector(orientation + 3, camera->up[0], camera->up[1], camera->up[2], "up");
}

TEST_F(CameraTest, TheHeadingSwingsTowardTheFacingOutsideTheDeadBand)
{
    struct Case {
        double before;
        double after;
    };
    // 0.1 s at 2 radians a second: 11.459 degrees. The turn is about the
    // camera's own up, so the camera stands level (no height) for the heading
    // to swing by the whole angle.
    const Case cases[] = {{30, 18.541}, {-30, -18.541}, {100, 88.541}, {4, 4}, {-4, -4}, {180, 180}};
    for (const Case& c : cases) {
        camera->init(0, 0, 0);
        camera->setOffsets(0, 0, 8.0f);
        camera->update(&target);
        setHeading(camera->forward, c.before);
        camera->lastTime = camera->clock.getElapsedSeconds() - 0.1f;
        camera->update(&target);
        EXPECT_NEAR(degreesApart(headingDegrees(camera->forward), c.after), 0, TURN_TOLERANCE_DEGREES) << c.before;
    }
}

TEST_F(CameraTest, TheFirstUpdateAfterInitDoesNotTurn)
{
    camera->update(&target);
    camera->clock.start -= 5000;
    camera->init(0, 0, 0);
    camera->setOffsets(0, 5.0f, 8.0f);
    setHeading(camera->forward, 30);
    camera->update(&target);
    EXPECT_NEAR(headingDegrees(camera->forward), 30, 1e-3);
    expectVector(camera->origin, 8 * 0.5f, 5, 8 * 0.8660254f, "behind along the heading");
}

}  // namespace

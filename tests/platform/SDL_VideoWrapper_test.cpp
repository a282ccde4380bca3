/*
 * Opens real full-screen modes through the video wrapper and asks SDL and OpenGL what was set up,
 * so it needs a display with OpenGL. The calls build on each other: init opens the mode and
 * creates the GL context, initGL then sets the view and drawing defaults, and only after that can
 * pixels be drawn and read back. The fixture takes the wrapper before a test and destroys it
 * afterwards, so that each test starts from a new one.
 */
#include "platform/SDL_VideoWrapper.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// Used to ask SDL whether a mode is possible before init is called.
const Uint32 MODE_FLAGS = SDL_FULLSCREEN | SDL_OPENGLBLIT | SDL_HWSURFACE;

class VideoWrapperTest : public testing::Test {
protected:
    void TearDown() override
    {
        // The wrapper goes before SDL_Quit, which frees the display surface that it points to.
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
};

// Alpha is left out, so comparisons are by colour alone; the stream operator lets a failed check
// print both pixels.
struct Pixel {
    int r, g, b;
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};

std::ostream& operator<<(std::ostream& out, const Pixel& p)
{
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ")";
}

// A pixel of the back buffer, by screen coordinates (y downwards).
Pixel backBufferPixel(int x, int y, int screenHeight)
{
    GLubyte rgba[4] = {};
    glReadBuffer(GL_BACK);
    // OpenGL counts rows from the bottom. With a height of 600, screen row 10 is GL row 600 - 1 -
    // 10 = 589.
    glReadPixels(x, screenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// Leaves every piece of state that initGL sets at some other value, so that a
// value read back afterwards was set by initGL and not left by the driver.
void scrambleGLState()
{
    glShadeModel(GL_FLAT);
    glCullFace(GL_FRONT);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glClearColor(1, 1, 0, 0);
    glViewport(3, 4, 5, 6);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Leaves a projection that is not the identity, so initGL passes only if it loads a new matrix
    // and does not multiply onto this one.
    glScalef(2, 2, 2);
    glDepthFunc(GL_GREATER);
    glClearStencil(3);
    glDisable(GL_DEPTH_TEST);
    // Left on the texture matrix, so initGL has to select the projection and model view matrices
    // itself.
    glMatrixMode(GL_TEXTURE);
}

}  // namespace

TEST_F(VideoWrapperTest, InitOpensTheFullScreenGLBlitModeWithAStencil)
{
    SDL_Surface* screen = video->init(800, 600, 32);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(video->screen, screen);
    EXPECT_EQ(video->getWidth(), 800);
    EXPECT_EQ(video->getHeight(), 600);
    EXPECT_EQ(screen->flags & SDL_OPENGLBLIT, static_cast<Uint32>(SDL_OPENGLBLIT));
    EXPECT_EQ(screen->flags & SDL_FULLSCREEN, static_cast<Uint32>(SDL_FULLSCREEN));

    char* caption = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&caption, &icon);
    ASSERT_NE(caption, nullptr);
    // Only the prefix is fixed; the next check asks for some text after it, whatever it says.
    EXPECT_EQ(std::string(caption).rfind("Kavrel - ", 0), 0u) << caption;
    EXPECT_GT(std::strlen(caption), std::strlen("Kavrel - "));
    EXPECT_STREQ(icon, "Kavrel");

    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    // A minimum, since a driver may grant more bits than were asked for.
    EXPECT_GE(stencilBits, 2);
    int depth = 0;
    int doubleBuffer = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffer);
    EXPECT_GE(depth, 16);
    EXPECT_EQ(doubleBuffer, 1);
}

class InitGLTest : public VideoWrapperTest, public testing::WithParamInterface<std::pair<int, int>> {};

// Whatever mode was opened, the game draws for a fixed 800x600 view with a
// 45 degree, 4:3 projection from 1 to 1000.
TEST_P(InitGLTest, SetsTheFixedViewAndTheFrameDefaults)
{
    const int width = GetParam().first;
    const int height = GetParam().second;
    // SDL_VideoModeOK needs the video subsystem running. Asking first matters because init ends
    // the whole process when a mode cannot be set.
    SDL_Init(SDL_INIT_VIDEO);
    if (!SDL_VideoModeOK(width, height, 32, MODE_FLAGS))
        GTEST_SKIP() << "SDL refuses a full-screen mode larger than the 800x600 X screen";
    video->init(width, height, 32);
    scrambleGLState();
    video->initGL();

    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 600);

    GLdouble projection[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    const double pi = std::acos(-1.0);
    // The cotangent of half the 45 degree angle: pi / 8 is 22.5 degrees, so f is about 2.4142 and
    // f / aspect about 1.8107.
    const double f = 1.0 / std::tan(pi / 8);
    const double aspect = 4.0f / 3.0f;
    // Stored column by column, as OpenGL returns it. With near 1 and far 1000 the depth terms are
    // -(1000 + 1) / (1000 - 1) and -2 * 1000 * 1 / (1000 - 1).
    const double expected[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, -1001.0 / 999.0, -1,
                                 0, 0, -2000.0 / 999.0, 0};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(projection[i], expected[i], 1e-5) << "element " << i;

    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[0], 0.0f);
    EXPECT_EQ(clear[1], 0.0f);
    // The background is opaque blue, which the pixel test below relies on.
    EXPECT_EQ(clear[2], 1.0f);
    EXPECT_EQ(clear[3], 1.0f);

    const struct {
        GLenum name;
        GLint value;
    } states[] = {
        {GL_SHADE_MODEL, GL_SMOOTH},   {GL_CULL_FACE, GL_TRUE},    {GL_CULL_FACE_MODE, GL_BACK},
        {GL_FRONT_FACE, GL_CCW},       {GL_DEPTH_FUNC, GL_LEQUAL}, {GL_STENCIL_CLEAR_VALUE, 0},
        {GL_DEPTH_TEST, GL_TRUE},      {GL_MATRIX_MODE, GL_MODELVIEW},
    };
    for (const auto& s : states) {
        // Starts at a value that none of the states expects, so a query that writes nothing fails.
        GLint value = -1;
        glGetIntegerv(s.name, &value);
        EXPECT_EQ(value, s.value) << "state 0x" << std::hex << s.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, InitGLTest,
                         testing::Values(std::make_pair(800, 600), std::make_pair(640, 480),
                                         std::make_pair(1024, 768)),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             // Names the cases by their mode, such as 800x600, using only
                             // characters allowed in test names.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The blit surface is composited over the GL frame on every update: only
// what was drawn onto it may show, never the surface's own background.
TEST_F(VideoWrapperTest, FullUpdateShowsTheGLFrameAndWhatWasBlitted)
{
    SDL_Surface* screen = video->init(800, 600, 32);
    video->initGL();
    glClear(GL_COLOR_BUFFER_BIT);

    SDL_VideoWrapper::lockSurface(screen);
    SDL_VideoWrapper::putPixel(screen, 400, 300, 255, 0, 0);
    SDL_VideoWrapper::unlockSurface(screen);
    // Four zeros mean the whole surface. The update draws into the back buffer without swapping
    // it, so the result can be read there.
    SDL_UpdateRect(screen, 0, 0, 0, 0);

    // Two points near opposite corners still show the blue GL frame, so the untouched parts of the
    // surface did not cover it.
    EXPECT_EQ(backBufferPixel(10, 10, 600), (Pixel{0, 0, 255}));
    EXPECT_EQ(backBufferPixel(790, 590, 600), (Pixel{0, 0, 255}));
    EXPECT_EQ(backBufferPixel(400, 300, 600), (Pixel{255, 0, 0}));
}

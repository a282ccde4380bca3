#ifndef KAVREL_TESTS_GAME_PRESENTEDFRAMES_H
#define KAVREL_TESTS_GAME_PRESENTEDFRAMES_H

// The pages that present their own frames are watched through the buffer
// swap: an executable that links PresentedFrames.cpp puts its own
// SDL_GL_SwapBuffers in front of SDL's, which keeps each frame's back buffer
// as it is about to be shown (this software GL cannot read the front buffer
// back) and then swaps.

#include "graphics/DisplayTest.h"

#include <GL/gl.h>

#include <functional>
#include <vector>

struct PresentedFrame {
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    std::vector<GLubyte> rgba = std::vector<GLubyte>(WIDTH * HEIGHT * 4);

    // By the 800 x 600 view's coordinates, y upwards.
    Pixel at(int x, int y) const
    {
        const GLubyte* p = &rgba[(y * WIDTH + x) * 4];
        return {p[0], p[1], p[2]};
    }
    // By screen coordinates from the top-left corner, as text is placed.
    Pixel atScreen(int x, int y) const { return at(x, HEIGHT - 1 - y); }
};

// Every frame presented since the list was last cleared.
std::vector<PresentedFrame>& presentedFrames();
// Called after each frame is presented, with the number presented so far;
// lets a test act between the frames of a loop it cannot enter. Empty by
// default.
std::function<void(std::size_t)>& afterPresent();

#endif

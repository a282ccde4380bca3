/*
 * Copies the back buffer into a shared list before the library's swap, since its contents are
 * undefined afterwards, then runs the hook.
 */
#include "PresentedFrames.h"

#include "support/LibraryFunction.h"

#include <SDL.h>

std::vector<PresentedFrame>& presentedFrames()
{
    static std::vector<PresentedFrame> frames;
    return frames;
}

std::function<void(std::size_t)>& afterPresent()
{
    static std::function<void(std::size_t)> hook;
    return hook;
}

extern "C" void SDL_GL_SwapBuffers(void)
{
    static const auto librarySwap = libraryFunction<void (*)(void)>("SDL_GL_SwapBuffers");
    PresentedFrame frame;
    glReadBuffer(GL_BACK);
    // RGBA rows are 3200 bytes, so the default pack alignment adds no padding.
    glReadPixels(0, 0, PresentedFrame::WIDTH, PresentedFrame::HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.rgba.data());
    presentedFrames().push_back(frame);
    librarySwap();
    // Calling an empty std::function would throw.
    if (afterPresent())
        afterPresent()(presentedFrames().size());
}

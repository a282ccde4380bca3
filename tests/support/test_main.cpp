// The main of every test executable. Tests that need a window are run with
// KAVREL_XVFB_STATE naming the shared X server's state folder; its display
// becomes this process's DISPLAY before any test opens a window.
#include <gtest/gtest.h>

#ifdef KAVREL_GL_DRIVER_TO_KEEP
#include <dlfcn.h>
#endif

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

void useSharedDisplay()
{
    const char* state = std::getenv("KAVREL_XVFB_STATE");
    if (!state)
        return;
    std::ifstream file(std::string(state) + "/display");
    std::string display;
    if (file >> display)
        setenv("DISPLAY", display.c_str(), 1);
}

// Under LeakSanitizer: Mesa unloads its driver when the display closes, and
// the blocks that the driver's globals pointed to then look leaked, since
// the leak check scans only what is still loaded. Opening the driver once
// more, never to be unloaded, keeps those globals in view.
void keepGLDriverLoaded()
{
#ifdef KAVREL_GL_DRIVER_TO_KEEP
    dlopen(KAVREL_GL_DRIVER_TO_KEEP, RTLD_LAZY | RTLD_NODELETE);
#endif
}

}  // namespace

int main(int argc, char** argv)
{
    keepGLDriverLoaded();
    useSharedDisplay();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

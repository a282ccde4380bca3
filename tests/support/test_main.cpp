// The main of every test executable. Tests that need a window are run with
// KAVREL_XVFB_STATE naming the shared X server's state folder; its display
// becomes this process's DISPLAY before any test opens a window.
#include <gtest/gtest.h>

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

}  // namespace

int main(int argc, char** argv)
{
    useSharedDisplay();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

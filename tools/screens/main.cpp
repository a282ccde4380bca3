// Generates the pictures of the 2D pages into the run tree's Assets folder:
// the menus, the load screen, the heads-up display, the statistics page and
// the self-test's gamer.bmp.
//
//   kavrel_screens <Assets folder>

#include "Pages.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Assets folder>\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1];
    bool ok = writeMenus(assets);
    ok = writeLoadScreen(assets) && ok;
    ok = writeHud(assets) && ok;
    ok = writeStatistics(assets) && ok;
    ok = writeGamer(assets) && ok;
    return ok ? 0 : 1;
}

#include "game/Game.h"
#include "selftest/TestingSweetie.h"

#include <cstdio>

// The self-test battery against the real game: started like the game, then
// the battery instead of the state loop. The exit status is 1 when any
// check failed, so that an unattended run can tell.
int main(int, char**)
{
    // Line by line even into a file, so that whoever watches the transcript
    // sees each test's lines as they are printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    Game* game = Game::getInstance();
    game->init();
    TestingSweetie* battery = TestingSweetie::getInstance();
    battery->runAllTests();
    TestingSweetie::destroyInstance();
    game->shutdown();
    return TestingSweetie::getFailureCount() == 0 ? 0 : 1;
}

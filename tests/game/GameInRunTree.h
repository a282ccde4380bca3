#ifndef KAVREL_TESTS_GAME_GAMEINRUNTREE_H
#define KAVREL_TESTS_GAME_GAMEINRUNTREE_H

// The game started as the play command starts it, in its run tree with every
// asset and script, for tests that drive it from outside: the keys it reads
// are the test's own array, since pushed events do not reach SDL's key
// state. The game is shut down after the test.

#include "support/TestTree.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

class Game;

class GameInRunTree : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The game started with its working directory in the folder instead.
    void startIn(const std::string& gameFolder);

    void hold(int key, bool down) { keys[key] = down ? 1 : 0; }

    std::unique_ptr<WorkingDirectory> cwd;
    std::array<Uint8, SDLK_LAST> keys{};
    Game* game = nullptr;
};

#endif

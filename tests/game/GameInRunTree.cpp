/*
 * Changes into the game folder before init runs, then points the input manager at the fixture's
 * own keys.
 */
#include "GameInRunTree.h"

#include "game/Game.h"
#include "platform/SDL_InputManager.h"

#include <cstdlib>

void GameInRunTree::SetUp()
{
    const char* runDir = std::getenv("KAVREL_RUN_DIR");
    ASSERT_NE(runDir, nullptr);
    startIn(std::string(runDir) + "/Game");
}

void GameInRunTree::startIn(const std::string& gameFolder)
{
    cwd = std::make_unique<WorkingDirectory>(gameFolder);
    game = Game::getInstance();
    game->init();
    SDL_InputManager::getInstance()->keyState = keys.data();
}

void GameInRunTree::TearDown()
{
    // Null when the assertion in SetUp failed, or when a test shut the game down itself and
    // cleared the pointer.
    if (game)
        game->shutdown();
}

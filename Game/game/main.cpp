#include "game/Game.h"

// The level played is always the same one; the program takes no arguments.
int main(int, char**)
{
    Game* game = Game::getInstance();
    game->init();
    game->run("assets\\maps\\level02.lvl");
    game->shutdown();
    return 0;
}

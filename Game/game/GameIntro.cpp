#include "game/CreditsIntro.h"
#include "game/Game.h"

// The credits end after the frame in which a key was pressed, and lead to the
// menus.
void Game::playIntro()
{
    {
        CreditsIntro intro;
        bool keyPressed = false;
        while (state == INTRO && !keyPressed)
            keyPressed = intro.playFrame();
    }
    state = MENU;
}

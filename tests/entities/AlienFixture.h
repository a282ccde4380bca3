#ifndef KAVREL_TESTS_ENTITIES_ALIENFIXTURE_H
#define KAVREL_TESTS_ENTITIES_ALIENFIXTURE_H

// An alien of the manager at the middle of the fixture's 10 x 10 world, set
// as theAlien, with full probe power, a chase camera 3 behind and 2 above it
// that starts facing (0, 0, -1), and
// its seven actions bound to keys held through a key-state array of the
// test's own (the input manager's seam for held keys).

#include "EntitiesFixture.h"

#include "entities/Alien.h"
#include "platform/SDL_InputManager.h"

#include <SDL.h>

#include <cstdint>
#include <initializer_list>

class AlienTest : public EntitiesTest {
protected:
    // The input manager's actions.
    enum Action { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, PROBE = 4, USE = 5, SWITCH = 6 };

    AlienTest();
    // Restores the force walls' settings and releases the singletons the
    // alien reached.
    ~AlienTest() override;

    // Holds exactly these actions.
    void hold(std::initializer_list<int> actions);
    // Moves the clock on, holds the actions and runs the alien's built-in
    // update once.
    void frame(std::initializer_list<int> actions, std::uint32_t milliseconds = 0);

    static float probePower();
    static void setProbePower(float power);

    Uint8 keys[SDL_InputManager::KEY_COUNT] = {};
    Alien* alien = nullptr;
};

#endif

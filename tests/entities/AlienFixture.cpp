/*
 * Builds a live alien on the shared singletons and drives it one frame at a time from key states
 * the test sets itself. Construction points the input manager at those keys and binds the actions
 * before the alien's first update. Each frame then moves the clock, the keys and the alien, in
 * that order, so an update sees both the new time and the new keys. Destruction puts back whatever
 * would outlive the test.
 */
#include "AlienFixture.h"

#include "entities/ForceWall.h"
#include "game/HudManager.h"
#include "game/MenuManager.h"
#include "graphics/Camera.h"
#include "sound/SoundManager.h"

namespace {

// The game's default keys: the arrows, then a, s and d.
constexpr SDLKey ACTION_KEYS[SDL_InputManager::ACTION_COUNT] = {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT,
                                                                 SDLK_a,  SDLK_s,    SDLK_d};

}  // namespace

AlienTest::AlienTest()
{
    SDL_InputManager* input = SDL_InputManager::getInstance();
    // The manager keeps a pointer into this fixture, so it must be destroyed before the fixture's
    // memory goes.
    input->keyState = keys;
    for (int action = 0; action < SDL_InputManager::ACTION_COUNT; ++action)
        input->bind(ACTION_KEYS[action], action, SDL_InputManager::KEY_BINDING);
    Camera* camera = Camera::getInstance();
    camera->init(5.0f, 0.0f, 5.0f);
    camera->setOffsets(0.0f, 2.0f, 3.0f);
    alien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    alien->getFrame()->setOrigin(5.5f, 0.0f, 5.5f);
    alien->setCollisionCircle(0.4f);
    alien->setBaseSpeed(2.0f);
    theAlien = alien;
    setProbePower(100.0f);
    // The switch counts as released, whatever a test before this one left.
    frame({});
}

AlienTest::~AlienTest()
{
    hold({});
    ForceWall::wallTime = 10;
    ForceWall::wallSize = 1;
    EntityManager::destroyInstance();
    SDL_InputManager::destroyInstance();
    HudManager::destroyInstance();
    MenuManager::destroyInstance();
    Camera::destroyInstance();
    SoundManager::destroyInstance();
}

void AlienTest::hold(std::initializer_list<int> actions)
{
    // Clearing all the keys first makes the list the whole state, so an empty list releases
    // everything.
    for (const SDLKey key : ACTION_KEYS)
        keys[key] = 0;
    for (const int action : actions)
        keys[ACTION_KEYS[action]] = 1;
}

void AlienTest::frame(std::initializer_list<int> actions, std::uint32_t milliseconds)
{
    advanceClock(milliseconds);
    hold(actions);
    alien->update();
}

float AlienTest::probePower()
{
    return HudManager::getInstance()->probePower;
}

void AlienTest::setProbePower(float power)
{
    HudManager::getInstance()->probePower = power;
}

#include "entities/Alien.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "entities/Clone.h"
#include "entities/EntityManager.h"
#include "entities/ForceWall.h"
#include "entities/Weapon.h"
#include "game/HudManager.h"
#include "game/MenuManager.h"
#include "graphics/Camera.h"
#include "platform/SDL_InputManager.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

Alien* theAlien = nullptr;

namespace {

// The input manager's actions.
constexpr int ACTION_UP = 0;
constexpr int ACTION_DOWN = 1;
constexpr int ACTION_LEFT = 2;
constexpr int ACTION_RIGHT = 3;
constexpr int ACTION_PROBE = 4;
constexpr int ACTION_PROBE_ACTION = 5;
constexpr int ACTION_PROBE_ACTION_SWITCH = 6;

// Joystick units. A held key counts as a deflection a little short of full,
// so only two perpendicular keys reach full speed.
constexpr int KEY_DEFLECTION = 32000;
constexpr float FULL_DEFLECTION = 32768.0f;
// Deflections strictly inside this on both axes are a stick at rest.
constexpr int DEAD_ZONE = 5000;

// Footstep volumes (of 128): soft, since they play at every step.
constexpr int WALK_STEP_VOLUME = 1;
constexpr int RUN_STEP_VOLUME = 2;
constexpr int WOODEN_FLOOR = 5;

// Probe power: regained every frame, and what the abilities need and pay.
// Thresholds are compared with the power cut to a whole number.
constexpr float POWER_REGAIN_PER_FRAME = 0.1f;
constexpr float DECOY_COST = 50.0f;
constexpr float HOLE_COST = 20.0f;
constexpr float HOLE_PAID_SECONDS = 1.0f;
constexpr float WALL_START_NEEDED = 30.0f;
constexpr float WALL_COST_PER_FRAME = 0.5f;
constexpr int WARNING_VOLUME = 40;
// Takes most of the red and blue out of the decoy and lights its green, so
// that the hologram reads as one.
constexpr float DECOY_EMISSION[4] = {-0.5f, 0.5f, -0.5f, 0.0f};

// The switch action was held in the previous frame, so that holding it
// changes the ability once.
bool abilitySwitchHeld = false;

bool isHeld(const SDL_InputManager& input, int action)
{
    return input.getAction(action) != 0;
}

bool joystickMode()
{
    return MenuManager::getInstance()->isJoystickMode();
}

float clampedPower(float power)
{
    return std::min(std::max(power, HudManager::MIN_PROBE_POWER), HudManager::MAX_PROBE_POWER);
}

void addProbePower(float delta)
{
    HudManager* hud = HudManager::getInstance();
    hud->probePower = clampedPower(hud->probePower + delta);
}

}  // namespace

Alien::Alien() : CollidableEntity(&Type::ALIEN)
{
    setSpeed(0.0f);
    EntityManager* manager = EntityManager::getInstance();
    probe = static_cast<Weapon*>(manager->createNewEntity(Type::PROBE.getName()));
    if (probe)
        probe->getFrame()->setOrigin(0.0f, 0.0f, 0.0f);
    clone = static_cast<Clone*>(manager->createNewEntity(Type::CLONE.getName()));

    SoundManager* sounds = SoundManager::getInstance();
    forceOnSound = sounds->loadSound("forceon.wav");
    forceOffSound = sounds->loadSound("forceoff.wav");
    holoLoopSound = sounds->loadSound("holo loop.wav");
    hologramOnSound = sounds->loadSound("hologramon.wav");
    mothershipSound = sounds->loadSound("mothership.wav");
    hatchSound = sounds->loadSound("hatch.wav");
    warningSound = sounds->loadSound("beepwarning.wav");
    // Footsteps play by file name, which needs them cached.
    sounds->loadSound("footstepwalk.wav");
    sounds->loadSound("footsteprun.wav");
    sounds->loadSound("walkwood.wav");
    sounds->loadSound("runwood.wav");
    lastStepTime = gaitTimer.getElapsedSeconds();
}

Alien::~Alien()
{
    // Each wall's destructor moves forceWall on to the next one.
    while (forceWall)
        delete forceWall;
}

void Alien::update()
{
    CollidableEntity::update();
    Camera::getInstance()->update(&frame);
    if (shouldUpdate)
        applyMovementInput();
    selectAbility();
    addProbePower(POWER_REGAIN_PER_FRAME);
    useAbility();
    updateHiddenFromCamera();
    fireProbe();
    placeListener();
}

void Alien::setModel(Model* newModel)
{
    RenderableEntity::setModel(newModel);
    if (clone)
        clone->setModel(newModel);
}

bool Alien::collideWithForceWalls()
{
    return false;
}

void Alien::forgetEntity(const Entity* departing)
{
    CollidableEntity::forgetEntity(departing);
    if (departing == probe)
        probe = nullptr;
    if (departing == clone)
        clone = nullptr;
}

GLFrame* Alien::getPerceivedFrame(bool considerClone)
{
    return considerClone && isCloneActive() ? clone->getFrame() : &frame;
}

void Alien::applyMovementInput()
{
    const SDL_InputManager& input = *SDL_InputManager::getInstance();
    if (joystickMode()) {
        handleMovement(float(input.getAction(ACTION_LEFT)), float(input.getAction(ACTION_DOWN)));
        return;
    }
    const int x = (int(isHeld(input, ACTION_RIGHT)) - int(isHeld(input, ACTION_LEFT))) * KEY_DEFLECTION;
    const int y = (int(isHeld(input, ACTION_DOWN)) - int(isHeld(input, ACTION_UP))) * KEY_DEFLECTION;
    handleMovement(float(x), float(y));
}

void Alien::handleMovement(float x, float y)
{
    const int ix = int(x);
    const int iy = int(y);
    if (ix > -DEAD_ZONE && ix < DEAD_ZONE && iy > -DEAD_ZONE && iy < DEAD_ZONE) {
        setMoveStarted(false);
        setSpeed(0.0f);
        // A standing alien has no velocity for the listener and its sounds.
        setVelocityMagnitude(0.0f);
        return;
    }
    if (gait != GAIT_STAND)
        stepFootsteps();

    const float sx = -x / FULL_DEFLECTION;
    const float sy = -y / FULL_DEFLECTION;
    const float* cameraForward = Camera::getInstance()->getForward();
    float f[3] = {cameraForward[0], 0.0f, cameraForward[2]};
    float flatLength = std::sqrt(vecLengthSquared(f));
    if (!(flatLength > 0.0f)) {
        // A camera looking straight down (or not yet placed) gives no
        // direction on the ground: the walk goes by the alien's own facing.
        f[0] = frame.forward[0];
        f[2] = frame.forward[2];
        flatLength = std::sqrt(vecLengthSquared(f));
    }
    f[0] /= flatLength;
    f[2] /= flatLength;
    const float left[3] = {f[2], 0.0f, -f[0]};
    float d[3] = {sx * left[0] + sy * f[0], 0.0f, sx * left[2] + sy * f[2]};
    const float dLength = std::sqrt(vecLengthSquared(d));
    d[0] /= dLength;
    d[2] /= dLength;

    const float saved[3] = {frame.origin[0], frame.origin[1], frame.origin[2]};
    frame.forward[0] = d[0];
    frame.forward[1] = 0.0f;
    frame.forward[2] = d[2];
    const float magnitude = std::min(std::sqrt(sx * sx + sy * sy), 1.0f);
    setSpeed(magnitude * baseSpeed);
    setVelocityFromVector(d);
    move();

    const World* world = World::getInstance();
    const float s = world->getTileSize();
    const float nx = frame.origin[0];
    const float nz = frame.origin[2];
    if (nx < 0.0f || nz < 0.0f || nx > float(world->getWidth()) * s || nz > float(world->getHeight()) * s)
        frame.setOrigin(saved);
}

// Two footsteps per cycle, at the step points of the cycle. The cycle runs
// from lastStepTime; once it has run its length, the next call starts a new
// one, so after a pause the first step comes at the first step point.
// stepPlayed counts the steps sounded in the current cycle.
void Alien::stepFootsteps()
{
    const bool running = gait == GAIT_RUN;
    const float cycle = running ? runSeconds : walkSeconds;
    const float firstPoint = running ? runThreshold1 : walkThreshold1;
    const float secondPoint = running ? runThreshold2 : walkThreshold2;
    // Until the script gives the gait a cycle there is no rhythm to step to.
    if (!(cycle > 0.0f))
        return;
    const float t = gaitTimer.getElapsedSeconds();
    if (t - lastStepTime > cycle) {
        lastStepTime = t;
        stepPlayed = 0;
    }
    const float phase = t - lastStepTime;
    const float nextPoint = stepPlayed == 0 ? firstPoint : secondPoint;
    if (stepPlayed >= 2 || phase < nextPoint * cycle)
        return;
    ++stepPlayed;
    SoundManager::getInstance()->playSoundAt(footstepSound, running ? RUN_STEP_VOLUME : WALK_STEP_VOLUME, false, this);
}

void Alien::setNoise(float newNoise)
{
    noise = newNoise;
    const Tile* tile = World::getInstance()->getTileAt(frame.origin[0], frame.origin[2]);
    if (!tile)
        return;
    if (newNoise == 0.0f) {
        gait = GAIT_STAND;
        return;
    }
    float amplification = tile->amplification;
    if (!(amplification > 0.0f)) {
        if (unamplifiedTypesReported.insert(tile->getType()).second)
            LOG_WARNING("Alien::setNoise: tile type " + toString(tile->getType(), 10) +
                        " has no sound amplification set; taking 1\n");
        amplification = 1.0f;
    }
    const bool wooden = tile->getType() == WOODEN_FLOOR;
    if (newNoise / amplification >= 1.0f) {
        gait = GAIT_RUN;
        footstepSound = wooden ? "runwood.wav" : "footsteprun.wav";
    } else {
        gait = GAIT_WALK;
        footstepSound = wooden ? "walkwood.wav" : "footstepwalk.wav";
    }
}

bool Alien::isProbing() const
{
    return probe && probe->isActive() == 1;
}

bool Alien::isCloneActive() const
{
    return clone && clone->isActive();
}

void Alien::activateClone()
{
    if (!clone)
        return;
    clone->activate(&frame, true);
    clone->setEmissionColor(DECOY_EMISSION);
}

void Alien::selectAbility()
{
    if (!isHeld(*SDL_InputManager::getInstance(), ACTION_PROBE_ACTION_SWITCH)) {
        abilitySwitchHeld = false;
        return;
    }
    if (abilitySwitchHeld)
        return;
    ability = ability >= ABILITY_WALL ? ABILITY_DECOY : ability + 1;
    HudManager::getInstance()->setContext(ability);
    abilitySwitchHeld = true;
}

// A joystick-button action reports only the frame of the press, so with
// joystick bindings the button itself is asked whether it is held.
void Alien::useAbility()
{
    const SDL_InputManager& input = *SDL_InputManager::getInstance();
    bool held;
    if (joystickMode()) {
        SDL_Joystick* joystick = input.getJoystick();
        held = joystick && SDL_JoystickGetButton(joystick, input.getBindingCode(ACTION_PROBE_ACTION)) != 0;
    } else {
        held = isHeld(input, ACTION_PROBE_ACTION);
    }
    if (!held) {
        releaseAbility();
        return;
    }
    const int energy = int(HudManager::getInstance()->probePower);
    switch (ability) {
    case ABILITY_DECOY:
        useDecoy(energy);
        break;
    case ABILITY_HOLE:
        useHole(energy);
        break;
    case ABILITY_WALL:
        useWall(energy);
        break;
    default:
        break;
    }
}

void Alien::useDecoy(int energy)
{
    if (isCloneActive())
        return;
    if (float(energy) >= DECOY_COST && clone) {
        activateClone();
        addProbePower(-DECOY_COST);
    } else {
        warn();
    }
}

// A paid second outlives a release of the button; once it has run out the
// next held frame ends it without paying, and the frame after pays again.
void Alien::useHole(int energy)
{
    if (!holeActive && float(energy) < HOLE_COST) {
        warn();
        return;
    }
    if (!holeActive) {
        holeActive = 1;
        abilityTimer.reset();
        addProbePower(-HOLE_COST);
    } else if (abilityTimer.getElapsedSeconds() > HOLE_PAID_SECONDS) {
        holeActive = 0;
    }
    setCollidesWithWorld(false);
}

void Alien::useWall(int energy)
{
    if (!wallActive && float(energy) >= WALL_START_NEEDED) {
        if (!forceWall)
            forceWall = new ForceWall(&forceWall);
        forceWall->startWall(frame.origin[0], frame.origin[2]);
        wallActive = 1;
    } else if (wallActive) {
        // The chain may have emptied while this wall was drawn (every wall
        // expired); an extension of nothing counts as failed.
        if (float(energy) >= WALL_COST_PER_FRAME && forceWall &&
            forceWall->extendWall(frame.origin[0], frame.origin[2])) {
            addProbePower(-WALL_COST_PER_FRAME);
        } else {
            if (forceWall)
                forceWall->stopWall();
            wallActive = 0;
        }
    } else {
        warn();
    }
}

void Alien::releaseAbility()
{
    if (wallActive) {
        if (forceWall)
            forceWall->stopWall();
        wallActive = 0;
        holeActive = 0;
    } else {
        setCollidesWithWorld(true);
    }
}

// At most one beep at a time: holding on an empty store repeats it back to
// back.
void Alien::warn()
{
    SoundManager* sounds = SoundManager::getInstance();
    if (!sounds->isPlaying(warningChannel))
        warningChannel = sounds->playSoundAt(warningSound, WARNING_VOLUME, false, this);
}

void Alien::updateHiddenFromCamera()
{
    const World* world = World::getInstance();
    const float s = world->getTileSize();
    const float ax = frame.origin[0];
    const float az = frame.origin[2];
    if (!(ax > 0.0f && ax < float(world->getWidth()) * s && az > 0.0f && az < float(world->getHeight()) * s))
        return;
    const Tile* tile = world->getTileAt(ax, az);
    if (tile && tile->roofHeight > 0) {
        hiddenFromCamera = 1;
        return;
    }
    const Camera* camera = Camera::getInstance();
    hiddenFromCamera = world->isLineObstructed(world->toGridCoordinate(ax), world->toGridCoordinate(az),
                                               world->toGridCoordinate(camera->origin[0]),
                                               world->toGridCoordinate(camera->origin[2]))
                           ? 1
                           : 0;
}

void Alien::fireProbe()
{
    if (probe && isHeld(*SDL_InputManager::getInstance(), ACTION_PROBE) && !isProbing())
        probe->initiate();
}

void Alien::placeListener()
{
    SoundManager* sounds = SoundManager::getInstance();
    sounds->setListenerPosition(frame.origin);
    sounds->setListenerVelocity(getVelocity());
}

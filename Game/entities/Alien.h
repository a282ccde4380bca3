#ifndef KAVREL_ENTITIES_ALIEN_H
#define KAVREL_ENTITIES_ALIEN_H

/*
  Alien is the player's entity. Every frame its built-in update, in this
  order: the collidable update (animation, quadtree, walls); the chase camera
  from the alien's frame (so the camera follows where the alien stood before
  this frame's walk); the movement actions turned into a camera-relative
  walk with footsteps; the three abilities paid from the HUD's probe power
  (1 decoy, 2 walking through walls, 3 force wall); whether walls or a roof
  hide the alien from the camera; the probe; and the sound listener placed
  on the alien.

  The alien creates its probe (a Weapon of type PROBE) and its decoy (a
  Clone) through the entity manager inside its constructor, so they take the
  two ids below its own and are stepped before it in every frame. The
  manager owns both; the alien only points at them, and forgets them if the
  manager lets them go first. The alien owns its chain of force walls
  (headed in forceWall) and deletes it with itself.

  theAlien is how the rest of the program reaches the one alien: null or an
  entity of type ALIEN. Only the script API sets it; the entity manager
  clears it when it removes or deletes the alien.

  Probe power is compared with the abilities' thresholds as a whole number
  (truncated) and clamped to 0..100 after every change; the regain and the
  force wall's drain are fixed amounts per frame.
*/

#include "entities/CollidableEntity.h"

#include <set>
#include <string>

class Clone;
class ForceWall;
class Weapon;

class Alien : public CollidableEntity {
public:
    // Standing, walking or running, as setNoise picks it.
    enum Gait { GAIT_STAND = 0, GAIT_WALK = 1, GAIT_RUN = 2 };
    // The ability that holding the probe action uses.
    enum Ability { ABILITY_DECOY = 1, ABILITY_HOLE = 2, ABILITY_WALL = 3 };

    // Builds the probe, then the decoy, through the entity manager, and
    // loads the alien's sounds. Created by the manager for type ALIEN.
    Alien();
    // Deletes the force-wall chain; the probe and the decoy stay with the
    // manager.
    ~Alien() override;

    // One play frame (see above).
    void update() override;
    // The model, also given to the decoy so it always looks like the alien.
    void setModel(Model* newModel) override;
    // The alien walks through its own force walls: always false.
    bool collideWithForceWalls() override;
    // Drops the probe or decoy pointer when the manager lets that one go.
    void forgetEntity(const Entity* departing) override;

    // The frame that the enemies' senses take for the alien: the decoy's
    // while considerClone and the decoy is active, else the alien's own.
    GLFrame* getPerceivedFrame(bool considerClone);

    // One frame of walking from a stick-like input in joystick units
    // (-32768..32767), x to the right, y towards the viewer. Inside the dead
    // zone the alien stops; otherwise it faces and walks the direction the
    // input gives relative to the camera, held inside the level.
    void handleMovement(float x, float y);

    // Stores the loudness that the enemies hear and picks the gait and the
    // footstep sound from it and the floor under the alien. Off the grid only
    // the loudness changes. A floor whose tile type has no amplification set
    // counts as 1, with one warning per tile type in the alien's life: the
    // script sets the noise every frame.
    void setNoise(float newNoise);
    float getNoise() const { return noise; }
    // Speed at full deflection, world units per second.
    void setBaseSpeed(float newBaseSpeed) { baseSpeed = newBaseSpeed; }
    float getBaseSpeed() const { return baseSpeed; }
    // While false the movement input is ignored; everything else still runs.
    void setShouldUpdate(bool follow) { shouldUpdate = follow ? 1 : 0; }

    // The probe is in flight.
    bool isProbing() const;
    // The probe, or null once the manager has let it go.
    Weapon* getProbe() const { return probe; }
    // The decoy, or null once the manager has let it go.
    Clone* getClone() const { return clone; }
    // The decoy is running (false without a decoy).
    bool isCloneActive() const;
    // Starts the decoy at the alien's pose, with its sounds, glowing.
    void activateClone();

    int getGait() const { return gait; }
    // File name of the footstep sound for the gait and floor; empty until the
    // first noise on the grid.
    const std::string& getFootstepSound() const { return footstepSound; }
    int getAbility() const { return ability; }
    bool isHoleActive() const { return holeActive != 0; }
    bool isWallActive() const { return wallActive != 0; }

    // Spare values that the game never reads.
    void setExtraInt1(int value) { extraInt1 = value; }
    void setExtraInt2(int value) { extraInt2 = value; }
    void setExtraInt3(int value) { extraInt3 = value; }
    int getExtraInt1() const { return extraInt1; }
    int getExtraInt2() const { return extraInt2; }
    int getExtraInt3() const { return extraInt3; }

    // Footstep timing, set by the scripts: a cycle's length in seconds and
    // its two step points as fractions of it.
    float walkSeconds = 0.0f;
    float runSeconds = 0.0f;
    float walkThreshold1 = 0.0f;
    float walkThreshold2 = 0.0f;
    float runThreshold1 = 0.0f;
    float runThreshold2 = 0.0f;

    // Walls or a roof stand between the camera and the alien; the renderer
    // fades walls and roofs while it is set.
    unsigned char hiddenFromCamera = 0;
    // Head of the chain of force walls, owned by the alien; null when no
    // wall stands.
    ForceWall* forceWall = nullptr;
    // Enemies ignore the alien while set.
    unsigned char invisible = 0;

    // Sound ids (0 when the file could not be loaded), shared with the decoy,
    // the force walls and the level's ending.
    unsigned int forceOnSound = 0;
    unsigned int forceOffSound = 0;
    unsigned int holoLoopSound = 0;
    unsigned int hologramOnSound = 0;
    unsigned int mothershipSound = 0;
    unsigned int hatchSound = 0;

private:
    Alien(const Alien&) = delete;
    Alien& operator=(const Alien&) = delete;

    void applyMovementInput();
    void stepFootsteps();
    void selectAbility();
    void useAbility();
    void useDecoy(int energy);
    void useHole(int energy);
    void useWall(int energy);
    void releaseAbility();
    void warn();
    void updateHiddenFromCamera();
    void fireProbe();
    void placeListener();

    int gait = GAIT_STAND;
    std::string footstepSound;
    Timer gaitTimer;
    float lastStepTime;
    unsigned char stepPlayed = 0;
    int ability = ABILITY_WALL;
    int extraInt1 = 0;
    int extraInt2 = 0;
    int extraInt3 = 0;
    Weapon* probe = nullptr;
    float baseSpeed = 0.0f;
    float noise = 1.0f;
    Clone* clone = nullptr;
    Timer abilityTimer;
    unsigned char holeActive = 0;
    unsigned char wallActive = 0;
    unsigned int warningSound = 0;
    unsigned int warningChannel = 0;
    unsigned char shouldUpdate = 1;
    // The tile types setNoise has warned about.
    std::set<int> unamplifiedTypesReported;
};

// The player's alien, or null. Set by the script API; cleared by the entity
// manager when the alien leaves it.
extern Alien* theAlien;

#endif

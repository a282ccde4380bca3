#ifndef KAVREL_ENTITIES_WEAPON_H
#define KAVREL_ENTITIES_WEAPON_H
/*
  Weapon is a projectile that belongs to another entity, its owner, and flies
  straight out from it. Two kinds:
  - a bullet (kind 0) keeps the direction its owner faced when it fired,
    flies to its range and stops; it draws itself as a small grey sphere and
    ricochets audibly off walls;
  - a returning probe (kind 1) lies on its owner's current facing at every
    moment, reaches out to its range, turns and comes back.
  Its position is always the owner's current origin plus the distance flown
  along its forward axis, so it keeps its offset from an owner that moves.
  The speed of flight is the entity speed, in world units per second (a
  returning probe flies with it negated); the collision radius is the one
  the scripts set when they configure it.

  Promises:
  - A weapon flies only with an owner and a speed above 0; without either it
    stays idle. When its owner leaves the entity manager, the weapon is told
    (forgetEntity), drops the owner and goes idle, so it never reads a
    deleted entity.
  - Its flight is swept: every frame the whole stretch flown since the last
    frame is tested against tile walls and force walls in steps no longer
    than its radius, so a fast weapon at a low frame rate cannot pass a wall.
  - Idle, it is parked below the level at (-10, -10, -10) and is in no
    quadtree leaf.
  The entity manager owns it: the owner's constructor creates it through the
  manager (types WEAPON and PROBE) and never deletes it.
*/

#include "core/Timer.h"
#include "entities/CollidableEntity.h"
#include "entities/QuadricWrapper.h"

class Weapon : public CollidableEntity {
public:
    // Kinds of flight.
    static constexpr unsigned char BULLET = 0;
    static constexpr unsigned char RETURNING = 1;

    // An idle, unowned bullet of the given type (WEAPON or PROBE): range,
    // speed and distance 0, its flight clock started, the ricochet sound
    // loaded.
    explicit Weapon(const Type* entityType);
    ~Weapon() override;

    // Sets the owner, the kind (true: returning probe), the speed and the
    // range. Called by the redneck's constructor and by the script functions
    // that configure weapons and the alien's probe.
    void configure(Entity* newOwner, float newRange, float newSpeed, bool returning);

    // Fires from the owner's origin. Without an owner, or with a speed of 0
    // or below (a weapon never configured), nothing happens and the weapon
    // stays idle; the latter is logged. A bullet takes its owner's forward
    // axis now; a probe follows its owner's facing every frame.
    void initiate();

    // The flight's step for this frame (drawing the bullet first, whether it
    // flies or not). Does not run the base update.
    void update() override;

    // When the owner departs: no owner, idle.
    void forgetEntity(const Entity* departing) override;

    // 1 while in flight, 0 while idle.
    int isActive() const { return active; }
    float getRange() const { return range; }
    bool isReturning() const { return returning != 0; }
    unsigned char getKind() const { return kind; }
    Entity* getOwner() const { return owner; }
    // Distance flown from the owner's origin along the forward axis.
    float getDistance() const { return distance; }

private:
    // The owner's forward axis, with up (0, 1, 0).
    void faceOwnersForward();
    void drawBullet() const;
    void park();
    // Ends the flight: idle at distance 0, speed back to its magnitude.
    void stop();
    // Tests the stretch from `from` to `to` along the forward axis (distances
    // from the owner's origin) against the walls, the weapon left where the
    // first hit pushed it, or at `to`. True on a hit.
    bool sweepAgainstWalls(float from, float to);
    void ricochet();

    int active = 0;
    Entity* owner = nullptr;
    float range = 0.0f;     // world units
    float distance = 0.0f;  // world units from the owner's origin
    float lastTime = 0.0f;  // seconds on timer at the last step; 0: none yet
    Timer timer;
    unsigned char returning = 0;
    unsigned char kind = BULLET;
    unsigned int ricochetSound = 0;
    QuadricWrapper quadric;
};

#endif

#ifndef KAVREL_ENTITIES_CLONE_H
#define KAVREL_ENTITIES_CLONE_H

/*
  Clone is the alien's hologram decoy, an entity of type CLONE that the
  alien creates with itself and that stays in the entity manager for the
  alien's life. Activated, it takes the given pose for `duration` seconds,
  hums while it runs, and stands in for the alien wherever the enemies'
  senses ask for the alien's perceived frame. Inactive, it is parked far
  above the level. It never moves by itself: its update is not the
  collidable update, so it is never animated, filed in the quadtree or
  pushed out of walls.

  A decoy is inactive until its first activation, whatever its duration;
  after that it is active while less than `duration` seconds have passed on
  its clock since the last activation, so lengthening the duration prolongs
  a running activation.

  Its sounds are the alien's, reached through theAlien; without an alien the
  decoy stays silent.
*/

#include "core/Timer.h"
#include "entities/CollidableEntity.h"

class Clone : public CollidableEntity {
public:
    // Inactive, duration 5 s, clock started now. Created by the entity
    // manager for type CLONE.
    Clone();
    ~Clone() override;

    // Parks an inactive decoy above the level; keeps the hum of an active
    // one with sound going.
    void update() override;

    // Starts an activation now at a copy of pose (origin, forward, up); with
    // sound, the start sound and the hum play at the decoy.
    void activate(const GLFrame* pose, bool withSound);
    // Less than `duration` seconds since the last activation; false before
    // the first.
    bool isActive() const;

    // Seconds an activation lasts; set by the scripts and the level ending.
    float duration = DEFAULT_DURATION;

    static constexpr float DEFAULT_DURATION = 5.0f;

private:
    Clone(const Clone&) = delete;
    Clone& operator=(const Clone&) = delete;

    void playOnSound();
    void keepHumming();

    unsigned int loopSource = 0;
    unsigned int onSource = 0;
    unsigned char withSound = 0;
    unsigned char everActivated = 0;
    Timer timer;
    float activatedAt = 0.0f;  // seconds on timer at the last activation
};

#endif

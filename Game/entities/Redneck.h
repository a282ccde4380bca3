#ifndef KAVREL_ENTITIES_REDNECK_H
#define KAVREL_ENTITIES_REDNECK_H
/*
  Redneck is the enemy: a collidable entity that carries a weapon (a bullet,
  unless its script configures a returning one). Everything it does
  (patrolling, listening, looking, finding paths, shooting) is driven by its
  update script through the script functions, so the class only builds and
  exposes its weapon; its built-in update is the collidable one.
  The constructor creates the weapon through the entity manager, so the
  weapon takes the next id and the redneck the one after it, and the weapon
  is stepped before its redneck in every frame. The manager owns and deletes
  the weapon; when the weapon leaves the manager first, the redneck is told
  and has no weapon from then on.
*/

#include "entities/CollidableEntity.h"

class Weapon;

class Redneck : public CollidableEntity {
public:
    // Creates the weapon and configures it: owner this redneck, range 0,
    // speed 0, bullet. The script sets the real range, speed and radius.
    explicit Redneck(const Type* entityType);
    // Leaves the weapon to the manager.
    ~Redneck() override;

    // The weapon, or null once it has left the manager.
    Weapon* getWeapon() const { return weapon; }

    void forgetEntity(const Entity* departing) override;

private:
    Weapon* weapon = nullptr;
};

#endif

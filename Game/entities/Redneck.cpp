/*
 * Ties a weapon to its redneck: the constructor asks the manager for one and names itself the
 * owner, and forgetEntity drops the pointer once that weapon departs.
 */
#include "entities/Redneck.h"

#include "entities/EntityManager.h"
#include "entities/Weapon.h"

Redneck::Redneck(const Type* entityType) : CollidableEntity(entityType)
{
    // The type is compared before the downcast; any other result leaves weapon null.
    Entity* created = EntityManager::getInstance()->createNewEntity(Type::WEAPON.getName());
    if (created && created->getType() == &Type::WEAPON) {
        weapon = static_cast<Weapon*>(created);
        weapon->configure(this, 0.0f, 0.0f, false);
    }
}

Redneck::~Redneck() = default;

void Redneck::forgetEntity(const Entity* departing)
{
    CollidableEntity::forgetEntity(departing);
    if (departing == weapon)
        weapon = nullptr;
}

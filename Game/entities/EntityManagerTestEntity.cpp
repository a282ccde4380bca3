/*
 * Replaces the inherited update with a flag that stays set after the first step.
 */
#include "entities/EntityManagerTestEntity.h"

EntityManagerTestEntity::EntityManagerTestEntity(const Type* entityType) : CollidableEntity(entityType)
{
}

EntityManagerTestEntity::~EntityManagerTestEntity() = default;

void EntityManagerTestEntity::update()
{
    updated = true;
}

#ifndef KAVREL_ENTITIES_ENTITYMANAGERTESTENTITY_H
#define KAVREL_ENTITIES_ENTITYMANAGERTESTENTITY_H
/*
  EntityManagerTestEntity is the self-test's probe into the entity manager's
  frame: an ordinary managed collidable entity whose built-in update only
  records that it ran. Unlike the collidable update it does not animate,
  refile itself in the quadtree or collide with walls. The manager builds it
  for the type ENTITY_MANAGER_TEST.
*/

#include "entities/CollidableEntity.h"

class EntityManagerTestEntity : public CollidableEntity {
public:
    // Not yet updated.
    explicit EntityManagerTestEntity(const Type* entityType);
    ~EntityManagerTestEntity() override;

    // Sets updated, and nothing else.
    void update() override;

    bool wasUpdated() const { return updated; }

private:
    bool updated = false;
};

#endif

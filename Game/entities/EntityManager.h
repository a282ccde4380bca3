#ifndef KAVREL_ENTITIES_ENTITYMANAGER_H
#define KAVREL_ENTITIES_ENTITYMANAGER_H

/*
  EntityManager owns every entity of the running level. It creates entities
  by type name and numbers them, keeps them in three indexes (by id, by type,
  by model texture), keeps the current entity on which the script functions
  act, defers deletions to a safe point of the frame, keeps the collidable
  entities filed in the level's quadtree, and runs the collision pass. It
  also brings a level's entities in through their init scripts and steps
  every entity once per frame.

  Promises:
  - Ids come from one counter that only counts up during a run (not reset by
    a level teardown or a new manager), so an id never names two entities.
  - An entity is in all three indexes from its creation until it leaves the
    manager. The quadtree holds only entities the manager holds.
  - Entities are deleted only at the safe point (flushPendingRemovals, at
    the end of update) or all together at level teardown. An entity queued
    twice is deleted once. When an entity leaves, nothing keeps a pointer to
    it: it is out of the indexes and the leaves, the current entity is
    cleared if it was that one, and every remaining entity is told through
    CollidableEntity::forgetEntity.

  The frame (update), in this order:
  1. the path finder's slice of 1 ms, when it is searching;
  2. every entity in ascending id order, including those created during
     the loop (they have higher ids): it becomes current, its Lua update
     function runs under the scripts' error handler `KavrelErrorHandler`
     and the time limit of script/ScriptTimeLimit.h (a stopped function is
     logged like any failed one), then its built-in update; the Lua stack
     ends as high as it began;
  3. the queued removals;
  4. the collision pass, which leaves the entity with the highest id
     current.
*/

#include "core/Object.h"
#include "entities/Entity.h"
#include "world/EntityData.h"

#include <map>
#include <string>
#include <vector>

class CollidableEntity;
class QuadTree;
class RenderableEntity;

class EntityManager : public Object {
public:
    using EntityMap = std::map<int, Entity*>;
    using TypeGroups = std::map<const Entity::Type*, EntityMap>;
    using TextureGroups = std::map<unsigned int, std::map<int, RenderableEntity*>>;

    // The manager, created on first use.
    static EntityManager* getInstance();
    // Deletes the manager with every entity and the quadtree; the next
    // getInstance starts a fresh one (the id counter goes on).
    static void destroyInstance();

    // Builds an entity of the named type, gives it the next id, files it in
    // every index and makes it current. A name that no type bears logs
    // "EntityManager::createNewEntity(): UNKNOWN ENTITY TYPE: <name>" and
    // ends the process with exit code 1. Null only when memory ran out.
    Entity* createNewEntity(const std::string& typeName);

    // The entity with that id, or null. Never adds an entry.
    Entity* getEntity(int id) const;
    // All entities by ascending id.
    const EntityMap& getEntities() const { return entities; }
    // The entities of each type, by id; a type without entities has no group.
    const TypeGroups& getEntitiesByType() const { return entitiesByType; }
    // The renderable entities by their model's texture id as unsigned (0
    // without a model), by id; a texture without entities has no group.
    const TextureGroups& getEntitiesByTexture() const { return entitiesByTexture; }

    // The entity the script functions act on when given no id; may be null.
    Entity* getCurrentEntity() const { return currentEntity; }
    void setCurrentEntity(Entity* entity) { currentEntity = entity; }

    // Files an entity that already has its id in every index, and a
    // collidable one in the quadtree. An id already held is left as it is.
    void addEntity(Entity* entity);
    // Files a held renderable entity under its model's texture id.
    void addToTextureGroup(RenderableEntity* entity);
    // Moves a held entity from the group of oldTextureId to the group of its
    // current model. Entities the manager does not hold are left alone.
    void changeTextureGroup(RenderableEntity* entity, unsigned int oldTextureId);
    // Takes the entity out of the quadtree and every index, clears the
    // current entity and theAlien if either was this one, and tells every
    // remaining entity. Does not delete it. True when the manager held it.
    bool removeEntity(Entity* entity);
    // Queues a held entity for deletion at the end of the current or next
    // update; until then it stays in every index and is stepped and drawn.
    // Queueing it again, or queueing an entity the manager does not hold,
    // does nothing.
    void removeAndDeleteLater(Entity* entity);
    // Removes and deletes the queued entities in queue order, including any
    // that their deletion queues.
    void flushPendingRemovals();
    // Deletes every entity in id order and the quadtree, and empties the
    // indexes and the queue; no entity is current and theAlien is null
    // afterwards. Level teardown calls it. The level-id map stays.
    void deleteAllEntities();

    // Replaces the quadtree by a new one of depth 5 over the world's present
    // extent; entities already held are moved into it. The world calls it
    // when it creates a level.
    void createQuadTree();
    // The root, or null before a level.
    QuadTree* getQuadTree() const { return quadTree; }
    // Files a held entity again by its current position and radius; without
    // a quadtree, or for an entity the manager does not hold, it is only
    // taken out. Called after every move and radius change.
    void updateInQuadTree(CollidableEntity* entity);
    // Files a held entity without taking it out first.
    void addToQuadTree(CollidableEntity* entity);
    // The collision pass: every collidee list is rebuilt from the entities
    // sharing a leaf, one entry for every leaf two overlapping entities
    // share. Each entity is current while its list is built.
    void detectCollisions();
    // Debug: every type group and its entities, to standard output.
    void dumpEntitiesByType() const;

    // Brings in a level's records in order: for each, the load screen moves
    // one equal step toward 100 ("Loading Entities"), the record's init
    // script ("..\Lua Scripts\" + its name) runs and must leave the entity it
    // created current; that entity is then placed at the record's position
    // and heading. An entity record maps its level id to the new id; a
    // waypoint record adds a waypoint to the entity of its owner's level id
    // (one without an owner is logged and skipped). An empty script name, or
    // a script that leaves no current entity, logs its line and ends the
    // process with exit code 1; a name that is absolute or has a ".."
    // component is refused with a log line and is not run, as if missing.
    void loadEntities(const std::vector<EntityData>& records);
    // One frame of every entity (see above). Called once per play frame.
    void update();

private:
    EntityManager() = default;
    ~EntityManager() override;
    EntityManager(const EntityManager&) = delete;
    EntityManager& operator=(const EntityManager&) = delete;

    bool holds(const Entity* entity) const;
    void runUpdateFunction(const Entity& entity);
    void placeLoadedEntity(Entity* entity, const EntityData& record);
    void addLoadedWaypoint(const EntityData& record);

    static EntityManager* instance;
    static int nextEntityId;

    EntityMap entities;
    TypeGroups entitiesByType;
    TextureGroups entitiesByTexture;
    Entity* currentEntity = nullptr;
    QuadTree* quadTree = nullptr;
    std::map<int, int> levelIdToEntityId;
    std::vector<Entity*> pendingRemoval;
};

#endif

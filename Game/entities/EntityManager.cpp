/*
 * Runs the life of the level's entities, from init script to deletion. loadEntities runs one
 * script per record and picks up the entity through currentEntity, the shared slot that
 * createNewEntity fills and the script functions act on. The id map is the authority on which
 * entities are held: holds checks it before an entity is filed, regrouped or queued, while the
 * type and texture groups and the quadtree follow it. Each frame, update steps the entities, then
 * deletes the queued ones, then rebuilds the collision lists, so that no list is built from an
 * entity about to be deleted.
 */
#include "entities/EntityManager.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "entities/Alien.h"
#include "entities/Clone.h"
#include "entities/CollidableEntity.h"
#include "entities/EntityManagerTestEntity.h"
#include "entities/EntityParticle.h"
#include "entities/QuadTree.h"
#include "entities/Redneck.h"
#include "entities/RenderableEntity.h"
#include "entities/Weapon.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "script/LuaCompat.h"
#include "script/ScriptTimeLimit.h"
#include "world/PathFinder.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

EntityManager* EntityManager::instance = nullptr;
int EntityManager::nextEntityId = 0;

namespace {

// Levels of halving below the root: 4^5 = 1024 leaves.
constexpr int QUAD_TREE_DEPTH = 5;

// The path finder's share of every frame, in milliseconds.
constexpr float PATH_FINDER_BUDGET_MS = 1.0f;

// The scripts' own message handler for errors in update functions.
const char* const ERROR_HANDLER = "KavrelErrorHandler";

const char* const SCRIPTS_FOLDER = "..\\Lua Scripts\\";
const char* const LOADING_MESSAGE = "Loading Entities";
constexpr float FULL_PROGRESS = 100.0f;

// The downcast rests on the flag alone, so only classes derived from CollidableEntity may report
// themselves collidable. The entity must not be null.
CollidableEntity* asCollidable(Entity* entity)
{
    return entity->isCollidable() ? static_cast<CollidableEntity*>(entity) : nullptr;
}

// Removes key from the group when it files this very entity, and the group
// from its map when that leaves it empty.
template <typename Groups, typename Key, typename Held>
void eraseFromGroup(Groups& groups, const Key& group, int id, const Held* entity)
{
    // Looked up with find, because operator[] would create the very group that is to be kept from
    // lingering empty.
    const auto found = groups.find(group);
    if (found == groups.end())
        return;
    const auto member = found->second.find(id);
    // The pointer is compared as well as the id: addEntity turns away an entity whose id is taken,
    // and removing that one must not evict the entity filed under the same id.
    if (member != found->second.end() && member->second == entity)
        found->second.erase(member);
    if (found->second.empty())
        groups.erase(found);
}

// The text stops before the closing parenthesis, which lets addLoadedWaypoint put the waypoint
// order inside it.
std::string describeRecord(const EntityData& record)
{
    return "EntityData(id=" + toString(record.levelId, 10) + " isWaypoint=" + toString(record.isWaypoint);
}

// Pushes the error handler and the update function named by argument 1 as
// ordinary global reads, so that a metatable the scripts give the globals
// table takes part. Run protected: such a metatable may raise an error.
int pushUpdateGlobals(lua_State* L)
{
    // The handler goes first and the function last: runUpdateFunction expects the function on top
    // of the stack with the handler directly beneath it.
    lua_getglobal(L, ERROR_HANDLER);
    lua_getglobal(L, lua_tostring(L, 1));
    return 2;
}

// The error value on top of the stack as the log line of a failed update
// script; a value that is neither a string nor a number gives an empty text.
void logUpdateScriptError(lua_State* L, int id)
{
    const char* text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    LOG_ERROR("ERROR IN UPDATE SCRIPT for Entity [" + toString(id, 10) + "]: " + text + "\n");
}

// Builds the class the type calls for. The types known only by their names
// are plain collidable entities.
Entity* buildEntityOfType(const Entity::Type* type)
{
    if (type == &Entity::Type::ENTITY_MANAGER_TEST)
        return new EntityManagerTestEntity(type);
    if (type == &Entity::Type::ALIEN)
        return new Alien();
    if (type == &Entity::Type::PARTICLE)
        return new EntityParticle();
    if (type == &Entity::Type::CLONE)
        return new Clone();
    if (type == &Entity::Type::WEAPON || type == &Entity::Type::PROBE)
        return new Weapon(type);
    if (type == &Entity::Type::REDNECK)
        return new Redneck(type);
    return new CollidableEntity(type);
}

}  // namespace

EntityManager* EntityManager::getInstance()
{
    if (!instance)
        instance = new EntityManager();
    return instance;
}

void EntityManager::destroyInstance()
{
    // The pointer is cleared only after the delete, so a destructor that calls getInstance
    // meanwhile gets the dying manager instead of creating a new one.
    delete instance;
    instance = nullptr;
}

EntityManager::~EntityManager()
{
    deleteAllEntities();
}

Entity* EntityManager::createNewEntity(const std::string& typeName)
{
    const Entity::Type* type = Entity::Type::lookup(typeName);
    if (!type) {
        LOG_ERROR("EntityManager::createNewEntity(): UNKNOWN ENTITY TYPE: " + typeName + "\n");
        std::exit(1);
    }
    Entity* entity = buildEntityOfType(type);
    if (!entity)
        return nullptr;
    // The id must be set before addEntity, since every index is keyed by it.
    entity->setID(nextEntityId++);
    addEntity(entity);
    currentEntity = entity;
    return entity;
}

Entity* EntityManager::getEntity(int id) const
{
    const auto found = entities.find(id);
    return found == entities.end() ? nullptr : found->second;
}

bool EntityManager::holds(const Entity* entity) const
{
    // Reads the id through the pointer, so the entity must still exist; a pointer to a deleted one
    // may not be passed.
    return entity && getEntity(entity->getID()) == entity;
}

void EntityManager::addEntity(Entity* entity)
{
    // emplace never overwrites: when the id is taken it reports false, and the newcomer enters no
    // index at all.
    if (!entity || !entities.emplace(entity->getID(), entity).second)
        return;
    entitiesByType[entity->getType()][entity->getID()] = entity;
    if (entity->isRenderable())
        addToTextureGroup(static_cast<RenderableEntity*>(entity));
    if (CollidableEntity* collidable = asCollidable(entity))
        updateInQuadTree(collidable);
}

void EntityManager::addToTextureGroup(RenderableEntity* entity)
{
    if (holds(entity))
        entitiesByTexture[entity->getTextureGroup()][entity->getID()] = entity;
}

void EntityManager::changeTextureGroup(RenderableEntity* entity, unsigned int oldTextureId)
{
    if (!holds(entity))
        return;
    // The old id has to come from the caller, because the entity already reports its new texture
    // and the group it is still filed in could not be found from it.
    eraseFromGroup(entitiesByTexture, oldTextureId, entity->getID(), entity);
    addToTextureGroup(entity);
}

bool EntityManager::removeEntity(Entity* entity)
{
    if (!entity)
        return false;
    // Determined before the erase below, after which holds would answer false for this entity.
    const bool held = holds(entity);
    if (CollidableEntity* collidable = asCollidable(entity))
        collidable->removeFromQuadTree();
    if (held)
        entities.erase(entity->getID());
    eraseFromGroup(entitiesByType, entity->getType(), entity->getID(), entity);
    if (entity->isRenderable()) {
        const RenderableEntity* renderable = static_cast<const RenderableEntity*>(entity);
        eraseFromGroup(entitiesByTexture, renderable->getTextureGroup(), entity->getID(), renderable);
    }
    if (currentEntity == entity)
        currentEntity = nullptr;
    if (theAlien == entity)
        theAlien = nullptr;
    // The entity has left the map by now, so it is not told to forget itself.
    if (held) {
        for (const auto& [id, remaining] : entities) {
            if (CollidableEntity* collidable = asCollidable(remaining))
                collidable->forgetEntity(entity);
        }
    }
    return held;
}

void EntityManager::removeAndDeleteLater(Entity* entity)
{
    if (!holds(entity))
        return;
    if (std::find(pendingRemoval.begin(), pendingRemoval.end(), entity) == pendingRemoval.end())
        pendingRemoval.push_back(entity);
}

void EntityManager::flushPendingRemovals()
{
    // By index: a deletion may queue further entities, which join this
    // flush. An entity already removed is no longer held, so it cannot be
    // queued again and deleted twice.
    for (std::size_t i = 0; i < pendingRemoval.size(); ++i) {
        Entity* entity = pendingRemoval[i];
        // Removal comes before the delete because it reads the entity's id, type, flags and
        // texture group.
        removeEntity(entity);
        delete entity;
    }
    pendingRemoval.clear();
}

void EntityManager::deleteAllEntities()
{
    // The indexes are emptied first, so that a destructor asking the manager
    // about entities finds none of the dying ones.
    EntityMap dying;
    // With the map empty, holds is false for every entity, so a destructor that calls
    // removeAndDeleteLater queues nothing.
    dying.swap(entities);
    entitiesByType.clear();
    entitiesByTexture.clear();
    pendingRemoval.clear();
    currentEntity = nullptr;
    theAlien = nullptr;
    for (const auto& [id, entity] : dying)
        delete entity;
    // The tree goes last, since the entities were not taken out of its leaves before they were
    // deleted.
    delete quadTree;
    quadTree = nullptr;
}

void EntityManager::createQuadTree()
{
    // Every entity leaves the old leaves before the tree is deleted; otherwise its list of nodes
    // would point to freed leaves.
    for (const auto& [id, entity] : entities) {
        if (CollidableEntity* collidable = asCollidable(entity))
            collidable->removeFromQuadTree();
    }
    delete quadTree;
    quadTree = QuadTree::create(QUAD_TREE_DEPTH);
    for (const auto& [id, entity] : entities) {
        if (CollidableEntity* collidable = asCollidable(entity))
            addToQuadTree(collidable);
    }
}

void EntityManager::updateInQuadTree(CollidableEntity* entity)
{
    // Taking it out first keeps the entity from staying filed in the leaves of its former position
    // as well.
    entity->removeFromQuadTree();
    addToQuadTree(entity);
}

void EntityManager::addToQuadTree(CollidableEntity* entity)
{
    if (quadTree && holds(entity))
        quadTree->insert(entity);
}

void EntityManager::detectCollisions()
{
    for (const auto& [id, entity] : entities) {
        if (CollidableEntity* collidable = asCollidable(entity))
            collidable->clearCollidees();
    }
    for (const auto& [id, entity] : entities) {
        // Set before the collidable test, so entities that are skipped become current too.
        currentEntity = entity;
        CollidableEntity* self = asCollidable(entity);
        if (!self)
            continue;
        for (const QuadTree* leaf : self->getQuadTreeNodes()) {
            // Each pair is tested from both sides, once per shared leaf: if A and B share two
            // leaves and overlap, A records B twice, and B records A when its own turn comes. The
            // squared distance is not used here.
            for (CollidableEntity* other : leaf->entities) {
                float distSq;
                if (other != self && self->collidesWith(other, &distSq))
                    self->addCollidee(other);
            }
        }
    }
}

void EntityManager::dumpEntitiesByType() const
{
    std::printf("DUMPING ENTITIES BY TYPE:\n");
    for (const auto& [type, group] : entitiesByType) {
        std::printf("type=%s\n", type->getName().c_str());
        for (const auto& [id, entity] : group)
            std::printf("\tid=%d entity=%" PRIXPTR "\n", id, reinterpret_cast<std::uintptr_t>(entity));
    }
    std::fflush(stdout);
}

void EntityManager::loadEntities(const std::vector<EntityData>& records)
{
    LoadScreen* screen = LoadScreen::getInstance();
    screen->progress = 0.0f;
    if (records.empty())
        return;
    // With 8 records each step is 12.5. The early return above keeps an empty level from dividing
    // by zero.
    const float step = FULL_PROGRESS / float(records.size());
    for (const EntityData& record : records) {
        screen->update(step, LOADING_MESSAGE);
        // Cleared for every record, so that a script which creates nothing is noticed below
        // instead of the previous record's entity being placed again.
        currentEntity = nullptr;
        if (record.scriptName[0] == '\0') {
            LOG_ERROR("INIT SCRIPT NOT FOUND FOR " + describeRecord(record) + "\n");
            std::exit(1);
        }
        // A refused name runs nothing, so the current entity stays null and the check below ends
        // the process.
        if (!isSafeScriptName(record.scriptName))
            LOG_ERROR("INIT SCRIPT REFUSED, its name leaves the scripts folder: " + std::string(record.scriptName) +
                      "\n");
        else if (luaState)
            lua_dofile(luaState, (SCRIPTS_FOLDER + std::string(record.scriptName)).c_str());
        Entity* entity = currentEntity;
        if (!entity) {
            LOG_ERROR("INIT SCRIPT FAILED TO CALL EntityCreate() for " + describeRecord(record) + ")\n");
            std::exit(1);
        }
        placeLoadedEntity(entity, record);
        // A waypoint's script must create an entity too, and it is placed like any other. The
        // owner's record has to come earlier in the list, because its level id is entered in the
        // map only here.
        if (record.isWaypoint)
            addLoadedWaypoint(record);
        else
            levelIdToEntityId[record.levelId] = entity->getID();
    }
}

void EntityManager::placeLoadedEntity(Entity* entity, const EntityData& record)
{
    GLFrame* frame = entity->getFrame();
    frame->setOrigin(record.x, record.y, record.z);
    // The record gives degrees: a heading of 180 is stored as pi and turns the frame by 90
    // degrees.
    entity->setHeading(float(record.heading * DEGREES_TO_RADIANS));
    // Heading 90 keeps the default forward axis (0, 0, -1).
    frame->rotateLocalY(float((record.heading - 90.0f) * DEGREES_TO_RADIANS));
    // The frame was changed directly, which does not refile the entity, so its leaves must be
    // brought up to date here.
    if (CollidableEntity* collidable = asCollidable(entity))
        updateInQuadTree(collidable);
}

void EntityManager::addLoadedWaypoint(const EntityData& record)
{
    const auto owner = levelIdToEntityId.find(record.levelId);
    // A mapped owner may have been removed since; getEntity then gives null and the waypoint is
    // skipped as ownerless.
    Entity* ownerEntity = owner == levelIdToEntityId.end() ? nullptr : getEntity(owner->second);
    if (!ownerEntity) {
        LOG_ERROR("WAYPOINT WITHOUT OWNER, skipped: " + describeRecord(record) +
                  " order=" + toString(record.waypointOrder, 10) + ")\n");
        return;
    }
    ownerEntity->addWaypoint(record.waypointOrder, record.x, record.z);
}

void EntityManager::runUpdateFunction(const Entity& entity)
{
    lua_State* L = luaState;
    const int id = entity.getID();
    const int base = lua_gettop(L);
    lua_pushcfunction(L, pushUpdateGlobals);
    lua_pushstring(L, entity.getUpdateFunction().c_str());
    // No message handler is passed (0), because this call is what fetches it. On failure the error
    // value is on top of the stack.
    if (protectedCallWithTimeLimit(L, 1, 2, 0) != 0) {
        logUpdateScriptError(L, id);
        lua_settop(L, base);
        return;
    }
    // The two results replaced the pushed function and its argument. With a base of 3, the handler
    // is at index 4 and the update function at 5.
    const int handler = base + 1;
    if (!lua_isfunction(L, -1)) {
        LOG_ERROR("UPDATE SCRIPT for Entity [" + toString(id, 10) + "] does not resolve to a function.\n");
    } else if (protectedCallWithTimeLimit(L, 0, 0, handler) != 0) {
        logUpdateScriptError(L, id);
    }
    // Drops the handler and any error value, whichever branch was taken, so the stack does not
    // grow from entity to entity.
    lua_settop(L, base);
}

void EntityManager::update()
{
    PathFinder* finder = PathFinder::getInstance();
    if (finder->isSearching())
        finder->update(PATH_FINDER_BUDGET_MS);

    // Walked by id rather than by iterator, so that whatever a script does
    // to the map (entities created, removed or deleted) the walk goes on from
    // the next higher id.
    for (auto next = entities.begin(); next != entities.end();) {
        const int id = next->first;
        Entity* entity = next->second;
        currentEntity = entity;
        if (luaState && !entity->getUpdateFunction().empty())
            runUpdateFunction(*entity);
        // The script may have removed this entity, so the pointer is only compared, not followed,
        // until the map confirms it.
        if (getEntity(id) == entity)
            entity->update();
        // With ids 3, 5 and 9, if the script of 5 removes 5 and creates 10, the walk goes on to 9
        // and then 10.
        next = entities.upper_bound(id);
    }

    flushPendingRemovals();
    detectCollisions();
}

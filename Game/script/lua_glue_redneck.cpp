// The script functions of the enemies: hearing and sight of the alien or of
// any entity, paths over the tile grid, the alien's position as they
// perceive it, and their weapons.

#include "script/lua_glue_groups.h"

#include "core/GLFrame.h"
#include "core/Log.h"
#include "core/ToString.h"
#include "core/VectorMath.h"
#include "entities/Alien.h"
#include "entities/CollidableEntity.h"
#include "entities/Redneck.h"
#include "entities/Weapon.h"
#include "script/ScriptArguments.h"
#include "world/PathFinder.h"
#include "world/PathPoint.h"
#include "world/World.h"

#include <cmath>
#include <optional>
#include <string>

namespace glue {

namespace {

// What the senses perceive: the target's frame, how loud it is and the
// radius that widens the hearing range.
struct Target {
    const GLFrame* frame;
    float loudness;
    float radius;
};

float collisionRadiusOf(const Entity& entity)
{
    return entity.isCollidable() ? static_cast<const CollidableEntity&>(entity).getCollisionRadius() : 0.0f;
}

// The target at idPosition, or, for CURRENT_ENTITY, the alien as the
// enemies perceive it (its decoy's frame while the decoy runs). Empty when
// there is none, and for an invisible alien, whom nobody perceives.
std::optional<Target> senseTarget(lua_State* L, int idPosition, const char* function)
{
    if (idPosition != CURRENT_ENTITY) {
        Entity* entity = entityAt(L, idPosition, function);
        if (!entity)
            return std::nullopt;
        return Target{entity->getFrame(), 1.0f, collisionRadiusOf(*entity)};
    }
    Alien* alien = alienFor(function);
    if (!alien || alien->invisible)
        return std::nullopt;
    const float loudness = alien->isCloneActive() ? 1.0f : alien->getNoise();
    return Target{alien->getPerceivedFrame(true), loudness, alien->getCollisionRadius()};
}

// Whether an obstructing wall lies between the tiles of the two points.
bool wallBetween(const float a[3], const float b[3])
{
    const World* world = World::getInstance();
    return world->isLineObstructed(world->toGridCoordinate(a[0]), world->toGridCoordinate(a[2]),
                                   world->toGridCoordinate(b[0]), world->toGridCoordinate(b[2]));
}

// out = m v for a column-major 3x3 matrix.
void transform3x3(float out[3], const float m[9], const float v[3])
{
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * v[0] + m[3 + row] * v[1] + m[6 + row] * v[2];
}

// Whether the offset d lies inside the wedge of fovDegrees centred on
// forward, in the level plane; the edges count as inside.
bool insideFieldOfView(const float forward[3], const float d[3], float fovDegrees)
{
    const float halfAngle = float(fovDegrees * DEGREES_TO_RADIANS * 0.5);
    float turn[9];
    float left[3];
    float right[3];
    matRotation3x3(turn, halfAngle, 0.0f, 1.0f, 0.0f);
    transform3x3(left, turn, forward);
    matRotation3x3(turn, -halfAngle, 0.0f, 1.0f, 0.0f);
    transform3x3(right, turn, forward);
    const float leftSide = left[0] * d[2] - left[2] * d[0];
    const float rightSide = right[2] * d[0] - right[0] * d[2];
    return leftSide >= 0.0f && rightSide >= 0.0f;
}

// The current entity when it is a redneck, or null with a log line.
Redneck* currentRedneck(lua_State* L, const char* function)
{
    Entity* entity = entityAt(L, CURRENT_ENTITY, function);
    if (!entity)
        return nullptr;
    if (entity->getType() != &Entity::Type::REDNECK) {
        reportWrongKind(*entity, "a redneck", function);
        return nullptr;
    }
    return static_cast<Redneck*>(entity);
}

// The redneck's weapon, or null with a log line.
Weapon* weaponOf(const Redneck& redneck, const char* function)
{
    Weapon* weapon = redneck.getWeapon();
    if (!weapon)
        LOG_ERROR(std::string(function) + ": redneck " + toString(redneck.getID(), 10) + " has no weapon\n");
    return weapon;
}

}  // namespace

int c_RedneckCheckHearing(lua_State* L)
{
    const char* const function = "c_RedneckCheckHearing";
    Entity* self = entityAt(L, CURRENT_ENTITY, function);
    if (!self)
        return pushBoolean(L, false);
    const std::optional<Target> target = senseTarget(L, trailingEntityIdPosition(L, 1), function);
    if (!target)
        return pushBoolean(L, false);
    const float* targetOrigin = target->frame->getOrigin();
    const float* selfOrigin = self->getFrame()->getOrigin();
    if (wallBetween(targetOrigin, selfOrigin))
        return pushBoolean(L, false);
    const float reach = floatArgument(L, 1) * target->loudness + target->radius;
    return pushBoolean(L, vecDistanceSquared(targetOrigin, selfOrigin) < reach * reach);
}

int c_RedneckCheckSight(lua_State* L)
{
    const char* const function = "c_RedneckCheckSight";
    Entity* self = entityAt(L, CURRENT_ENTITY, function);
    if (!self)
        return pushBoolean(L, false);
    const std::optional<Target> target = senseTarget(L, trailingEntityIdPosition(L, 2), function);
    if (!target)
        return pushBoolean(L, false);
    const float* targetOrigin = target->frame->getOrigin();
    const GLFrame* selfFrame = self->getFrame();
    const float* selfOrigin = selfFrame->getOrigin();
    // Whatever stands in shadow is never seen, however near.
    if (World::getInstance()->isShadowed(targetOrigin[0], targetOrigin[2]))
        return pushBoolean(L, false);
    if (wallBetween(targetOrigin, selfOrigin))
        return pushBoolean(L, false);
    float offset[3];
    vecSubtract(offset, targetOrigin, selfOrigin);
    if (!insideFieldOfView(selfFrame->getForward(), offset, floatArgument(L, 2)))
        return pushBoolean(L, false);
    return pushBoolean(L, std::sqrt(vecDistanceSquared(selfOrigin, targetOrigin)) <= floatArgument(L, 1));
}

int c_RedneckMakePath(lua_State* L)
{
    Entity* self = entityAt(L, CURRENT_ENTITY, "c_RedneckMakePath");
    if (!self)
        return pushBoolean(L, false);
    PathFinder* finder = PathFinder::getInstance();
    // An ended search, found or not and for whoever asked, hands over
    // whatever path this entity holds.
    if (finder->isDone()) {
        self->startPath();
        return pushBoolean(L, true);
    }
    if (finder->isSearching())
        return pushBoolean(L, false);
    const std::optional<int> goalX = wholeArgument(L, -2);
    const std::optional<int> goalZ = wholeArgument(L, -1);
    if (!goalX || !goalZ) {
        LOG_ERROR("c_RedneckMakePath: goal tile " + toString(numberArgument(L, -2)) + ", " +
                  toString(numberArgument(L, -1)) + " is not a whole number within range\n");
        return pushBoolean(L, false);
    }
    finder->startSearch(*goalX, *goalZ, self);
    return pushBoolean(L, false);
}

int c_RedneckGetCurrentPathPoint(lua_State* L)
{
    Entity* self = entityAt(L, CURRENT_ENTITY, "c_RedneckGetCurrentPathPoint");
    if (!self)
        return pushNils(L, 2);
    const PathPoint* point = self->getCurrentPathPoint();
    if (!point) {
        // Where it stands, so that a script walking toward it stays put.
        const float* origin = self->getFrame()->getOrigin();
        return pushPair(L, origin[0], origin[2]);
    }
    // The centre of the tile in world units.
    const float size = World::getInstance()->getTileSize();
    return pushPair(L, point->x * size + size / 2.0f, point->y * size + size / 2.0f);
}

int c_RedneckNextPathPoint(lua_State* L)
{
    if (Entity* self = entityAt(L, CURRENT_ENTITY, "c_RedneckNextPathPoint"))
        self->nextPathPoint();
    return 0;
}

int c_RedneckHasNextPathPoint(lua_State* L)
{
    const Entity* self = entityAt(L, CURRENT_ENTITY, "c_RedneckHasNextPathPoint");
    return pushBoolean(L, self && self->hasNextPathPoint());
}

int c_RedneckGetAlienPos(lua_State* L)
{
    if (!theAlien)
        return pushPair(L, 0.0, 0.0);
    const float* origin = theAlien->getPerceivedFrame(true)->getOrigin();
    return pushPair(L, origin[0], origin[2]);
}

int c_RedneckClearPathPoints(lua_State* L)
{
    // The path finder is shared: this also ends another entity's search.
    Entity* self = entityAt(L, CURRENT_ENTITY, "c_RedneckClearPathPoints");
    if (!self)
        return 0;
    self->clearPath();
    PathFinder::getInstance()->clear();
    return 0;
}

int c_RedneckConfigureWeapon(lua_State* L)
{
    const char* const function = "c_RedneckConfigureWeapon";
    Redneck* redneck = currentRedneck(L, function);
    Weapon* weapon = redneck ? weaponOf(*redneck, function) : nullptr;
    if (!weapon)
        return 0;
    weapon->configure(redneck, floatArgument(L, -3), floatArgument(L, -4), truthArgument(L, -1));
    weapon->setCollisionCircle(floatArgument(L, -2));
    return 0;
}

int c_RedneckInitiateWeapon(lua_State* L)
{
    const char* const function = "c_RedneckInitiateWeapon";
    Redneck* redneck = currentRedneck(L, function);
    Weapon* weapon = redneck ? weaponOf(*redneck, function) : nullptr;
    Alien* alien = weapon ? alienFor(function) : nullptr;
    if (!alien)
        return pushBoolean(L, false);
    // The alien's own place, not its decoy's: the shot needs a clear line.
    if (wallBetween(alien->getFrame()->getOrigin(), redneck->getFrame()->getOrigin()))
        return pushBoolean(L, false);
    weapon->initiate();
    return pushBoolean(L, true);
}

int c_RedneckCheckWeaponIdle(lua_State* L)
{
    const char* const function = "c_RedneckCheckWeaponIdle";
    const Redneck* redneck = currentRedneck(L, function);
    const Weapon* weapon = redneck ? weaponOf(*redneck, function) : nullptr;
    return pushBoolean(L, weapon && !weapon->isActive());
}

}  // namespace glue

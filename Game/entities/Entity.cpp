/*
 * Turns time into motion and keeps the cursors that scripts walk. facePoint rotates the frame in
 * fixed time steps and points the heading along its forward axis; move then turns heading and
 * speed into a step, offers it to clampStep and adds it to the position. Each of the two runs on
 * its own clock. Waypoints sit in an ordered map with iterators as cursors, and a path is a vector
 * walked backwards by an index, which startPath must set before any point can be read. The
 * registry of type names is filled as the static types are constructed.
 */
#include "entities/Entity.h"

#include "core/VectorMath.h"
#include "world/PathFinder.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

// Constructed in this order before main; the registry is built by the first.
const Entity::Type Entity::Type::ALIEN("ALIEN");
const Entity::Type Entity::Type::CLONE("CLONE");
const Entity::Type Entity::Type::PROBE("PROBE");
const Entity::Type Entity::Type::PARTICLE("PARTICLE");
const Entity::Type Entity::Type::WAYPOINT("WAYPOINT");
const Entity::Type Entity::Type::REDNECK("REDNECK");
const Entity::Type Entity::Type::STATIC("STATIC");
const Entity::Type Entity::Type::STATIC_SHADOWED("STATIC_SHADOWED");
const Entity::Type Entity::Type::WEAPON("WEAPON");
const Entity::Type Entity::Type::COW("COW");
const Entity::Type Entity::Type::POWERUP("POWERUP");
const Entity::Type Entity::Type::TEST("TEST");
const Entity::Type Entity::Type::ENTITY_MANAGER_TEST("ENTITY_MANAGER_TEST");

namespace {

const Waypoint NO_WAYPOINT = {-1.0f, -1.0f};

// The forward axis counts as facing the point when the direction from the
// point to the entity is within about 8.1 degrees of straight behind it.
constexpr float FACING_DOT = -0.99f;

constexpr double HALF_PI = 1.5707963267948966;

// Cuts a coordinate toward zero; a value that is not finite or does not fit
// an int gives -1, a tile that never exists.
int cutToTile(float v)
{
    // NaN fails both comparisons, and the upper bound is strict because 2147483648 is one more
    // than an int can hold. Cutting toward zero gives 3 for 3.7, but 0 for -0.5.
    const bool fitsInt = v > -2147483648.0f && v < 2147483648.0f;
    return fitsInt ? int(v) : -1;
}

}  // namespace

Entity::Type::Type(const std::string& typeName) : name(typeName)
{
    registry()[name] = this;
}

Entity::Type::~Type() = default;

Entity::Type::Registry& Entity::Type::registry()
{
    static Registry types;
    return types;
}

const Entity::Type* Entity::Type::lookup(const std::string& typeName)
{
    const Registry& types = registry();
    // find is used because operator[] would add a null entry for each unknown name.
    const auto found = types.find(typeName);
    return found == types.end() ? nullptr : found->second;
}

Entity::Entity(const Type* entityType) : type(entityType)
{
    // On an empty map begin() equals end(), so these cursors must not be dereferenced until
    // addWaypoint has run; the waypoint methods check for an empty map first.
    firstWaypoint = currentWaypoint = lastWaypoint = waypoints.begin();
    // Set in the body because lastMoveTime is declared before moveTimer, so an initializer for it
    // would read a timer not yet constructed.
    lastMoveTime = moveTimer.getElapsedSeconds();
}

Entity::~Entity() = default;

GLFrame* Entity::getFrame()
{
    return &frame;
}

void Entity::update() {}

void Entity::clampStep(float[3]) {}

void Entity::setVelocity(float magnitude, float radians)
{
    velocityMagnitude = magnitude;
    heading = radians;
}

void Entity::setVelocityFromVector(const float v[3])
{
    velocityMagnitude = std::sqrt(vecLengthSquared(v));
    // The inverse of getVelocity for a level vector: (0, 0, -1) gives heading -pi/2, which
    // getVelocity turns back into (0, 0, -1). Any height in v adds to the magnitude but is lost
    // from the direction.
    heading = std::atan2(v[2], v[0]);
}

const float* Entity::getVelocity()
{
    velocity[0] = std::cos(heading) * velocityMagnitude;
    velocity[1] = 0.0f;
    velocity[2] = std::sin(heading) * velocityMagnitude;
    return velocity;
}

void Entity::move()
{
    if (!moveStarted) {
        moveStarted = 1;
        moveTimer.reset();
        lastMoveTime = 0.0f;
    }
    const float now = moveTimer.getElapsedSeconds();
    const float dt = now - lastMoveTime;
    // The speed replaces any magnitude set earlier, so setVelocityMagnitude has no effect on the
    // length of a move.
    velocityMagnitude = speed;
    const float* v = getVelocity();
    float step[3] = {v[0] * dt, v[1] * dt, v[2] * dt};
    // After a long pause dt is large, and this virtual call is what lets a subclass limit the
    // jump.
    clampStep(step);
    frame.translateWorld(step[0], step[1], step[2]);
    // Storing now rather than a fresh reading counts the time spent in this call toward the next
    // move.
    lastMoveTime = now;
}

void Entity::facePoint(float x, float z)
{
    // The loop below reads the axis through this pointer again after each rotation, so it must
    // keep showing the frame's current axis and not a copy from before the turn.
    const float* forward = frame.getForward();
    if (!turnStarted) {
        setVelocityFromVector(forward);
        velocityMagnitude = speed;
        turnStarted = 1;
        turnTimer.reset();
        lastTurnTime = turnTimer.getElapsedSeconds();
        turnAccumulator = 0.0f;
    }

    // From the point to the entity: the entity faces the point when its
    // forward axis is opposite to this.
    float dx = frame.origin[0] - x;
    float dz = frame.origin[2] - z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length != 0.0f) {
        dx /= length;
        dz /= length;
    }

    const float now = turnTimer.getElapsedSeconds();
    turnAccumulator += now - lastTurnTime;
    lastTurnTime = now;
    while (turnAccumulator >= turnStep) {
        // The time is spent even when no turn is needed; otherwise it would pile up while the
        // entity faces the point and come out as a burst of turns later. At the default step, 0.08
        // s gives two steps and carries about 0.013 s over.
        turnAccumulator -= turnStep;
        const float dot = dx * forward[0] + dz * forward[2];
        // The accepted window is about 16 degrees wide, just more than the default step of 15, so
        // a turn cannot jump over it. A larger turnDegreesPerStep could swing back and forth
        // across the target.
        if (!(dot > FACING_DOT))
            continue;
        const float a = std::atan2(forward[0], forward[2]);
        // The offset is measured along the forward axis turned by a quarter, and its sign picks
        // the direction. Facing (0, 0, -1), a is pi and the quarter-turned axis is (1, 0), so a
        // point toward -x has dx = 1 and side = 1, which gives a positive turn.
        const float side = dx * std::sin(float(a - HALF_PI)) + dz * std::cos(float(a - HALF_PI));
        const float degrees = side > 0.0f ? turnDegreesPerStep : -turnDegreesPerStep;
        frame.rotateLocalY(float(degrees * DEGREES_TO_RADIANS));
    }
    setVelocityFromVector(forward);
    // setVelocityFromVector has just stored the length of the forward axis as the magnitude, so
    // the speed must be put back after it.
    velocityMagnitude = speed;
}

void Entity::addWaypoint(int order, float x, float z)
{
    // emplace never overwrites, so a repeated order number shows up as added.second being false.
    const auto added = waypoints.emplace(order, Waypoint{x, z});
    if (!added.second)
        std::exit(1);
    // begin() is read again because the new waypoint may have the lowest order number. Any walk in
    // progress starts over.
    firstWaypoint = currentWaypoint = waypoints.begin();
    lastWaypoint = added.first;
}

Waypoint Entity::getCurrentWaypoint() const
{
    return waypoints.empty() ? NO_WAYPOINT : currentWaypoint->second;
}

bool Entity::hasNextWaypoint() const
{
    // False on the highest order number, although nextWaypoint would still wrap from there.
    return !waypoints.empty() && std::next(currentWaypoint) != waypoints.end();
}

bool Entity::hasPrevWaypoint() const
{
    return !waypoints.empty() && currentWaypoint != firstWaypoint;
}

void Entity::nextWaypoint()
{
    if (waypoints.empty())
        return;
    ++currentWaypoint;
    // The cursor must not rest on end(), since getCurrentWaypoint dereferences it without a
    // further check.
    if (currentWaypoint == waypoints.end())
        currentWaypoint = firstWaypoint;
}

void Entity::prevWaypoint()
{
    if (waypoints.empty())
        return;
    // Tested before the decrement because stepping back from begin() is undefined.
    if (currentWaypoint == firstWaypoint)
        currentWaypoint = lastWaypoint;
    else
        --currentWaypoint;
}

void Entity::setPath(const std::vector<PathPoint>& points)
{
    path = points;
    pathCursor = 0;
}

void Entity::clearPath()
{
    path.clear();
    pathCursor = 0;
}

bool Entity::requestPath(float x, float z)
{
    // The old path goes even when the finder is busy, so after a false result the entity has no
    // path at all and the request must be made again.
    clearPath();
    PathFinder* finder = PathFinder::getInstance();
    if (finder->isSearching())
        return false;
    finder->startSearch(cutToTile(x), cutToTile(z), this);
    return true;
}

bool Entity::startPath()
{
    if (path.empty())
        return false;
    // With three points the cursor starts at 3, which is path[2], the start; two calls of
    // nextPathPoint bring it to 1, which is path[0], the goal.
    pathCursor = path.size();
    return true;
}

bool Entity::hasNextPathPoint() const
{
    return pathCursor > 1;
}

void Entity::nextPathPoint()
{
    if (pathCursor > 1)
        --pathCursor;
}

const PathPoint* Entity::getCurrentPathPoint() const
{
    // The zero check comes first because pathCursor is unsigned and 0 - 1 would wrap to a huge
    // index.
    return pathCursor == 0 ? nullptr : &path[pathCursor - 1];
}

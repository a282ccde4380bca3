#ifndef KAVREL_ENTITIES_ENTITY_H
#define KAVREL_ENTITIES_ENTITY_H

/*
  Entity is the base of everything that lives in a level: the alien, its
  probe and decoy, rednecks and their weapons, effect entities, cattle and
  scenery. It holds the entity's place and facing (an embedded GLFrame whose
  origin is the position, y up), its type and run-time id, the name of the
  Lua function that scripts it, and the motion state that the scripts drive:

  - a speed, and a velocity kept as magnitude and heading; heading h points
    along (cos h, 0, sin h), from +x toward +z;
  - a timed move along the heading, sized by the time since the last move;
  - turning toward a point in fixed time steps (15 degrees per 1/30 s by
    default);
  - waypoints ordered by their order numbers, walked by a cursor that wraps;
  - a path across the tile grid, walked from its back (the start of the
    route) toward its front (the goal).

  The path is the entity's own copy of the grid positions that the path
  finder found (world/PathPoint.h), goal first and start last; a found path
  replaces the one held. Nothing in it refers to the path finder's search
  nodes, so clearing or finishing a search never touches an entity's path.

  Entities are created, owned and deleted by the entity manager
  (entities/EntityManager.h); it assigns the id once, after construction.
  Every type is a static Entity::Type object, compared by address only.
*/

#include "core/GLFrame.h"
#include "core/Object.h"
#include "core/Timer.h"
#include "world/PathPoint.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

// A point in the level plane. (-1, -1) stands for "no waypoint".
struct Waypoint {
    float x;
    float z;
};

class Entity : public Object {
public:
    // A named tag that tells what an entity is. The thirteen types of the
    // game are the static objects below, constructed before main in the
    // order listed; each registers itself by name. Names serve only to turn
    // a script's type name into a type; code tests an entity's type by
    // comparing getType() with the address of one of these objects.
    class Type : public Object {
    public:
        // Copies the name and files this object in the registry under it,
        // replacing any earlier type of the same name. The object must live
        // as long as anyone may look its name up; the registry only points.
        explicit Type(const std::string& typeName);
        // Releases the name; the registry is left alone.
        ~Type() override;
        Type(const Type&) = delete;
        Type& operator=(const Type&) = delete;

        std::string getName() const { return name; }

        // The type registered under exactly this name (case-sensitive), or
        // null when no type of that name was ever constructed.
        static const Type* lookup(const std::string& typeName);

        static const Type ALIEN;
        static const Type CLONE;
        static const Type PROBE;
        static const Type PARTICLE;
        static const Type WAYPOINT;
        static const Type REDNECK;
        static const Type STATIC;
        static const Type STATIC_SHADOWED;
        static const Type WEAPON;
        static const Type COW;
        static const Type POWERUP;
        static const Type TEST;
        static const Type ENTITY_MANAGER_TEST;

    private:
        using Registry = std::map<std::string, const Type*>;
        // Built on first use, so that it exists before the first type
        // registers, whatever order the static objects are initialised in.
        // Every static type finishes its construction after it, so the
        // registry is destroyed after all of them.
        static Registry& registry();

        std::string name;
    };

    // An entity of the given type at the origin, facing (0, 0, -1) with up
    // (0, 1, 0), id -1, no update function, at rest, no waypoints and no
    // path. Both clocks start now.
    explicit Entity(const Type* entityType);
    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    // The embedded frame; every user reads and writes position and axes
    // through it.
    virtual GLFrame* getFrame();
    // The built-in per-frame update; nothing here.
    virtual void update();
    // Given the step about to be added to the position, may shorten it in
    // place; nothing here.
    virtual void clampStep(float step[3]);

    int getID() const { return id; }
    void setID(int newId) { id = newId; }
    const Type* getType() const { return type; }
    bool isRenderable() const { return renderable != 0; }
    bool isCollidable() const { return collidable != 0; }

    // The global Lua function the manager calls for this entity every
    // frame; empty means none.
    void setUpdateFunction(const std::string& functionName) { updateFunction = functionName; }
    const std::string& getUpdateFunction() const { return updateFunction; }

    // World units per second.
    void setSpeed(float newSpeed) { speed = newSpeed; }
    float getSpeed() const { return speed; }
    void addSpeed(float delta) { speed += delta; }

    void setVelocityMagnitude(float magnitude) { velocityMagnitude = magnitude; }
    float getVelocityMagnitude() const { return velocityMagnitude; }
    // Radians, from +x toward +z.
    void setHeading(float radians) { heading = radians; }
    float getHeading() const { return heading; }
    // Stores both as given.
    void setVelocity(float magnitude, float radians);
    // Magnitude = the 3D length of v; heading = atan2(v.z, v.x).
    void setVelocityFromVector(const float v[3]);
    // The velocity vector magnitude * (cos heading, 0, sin heading),
    // recomputed on every call. The pointer stays valid as long as the
    // entity; the sound manager reads it for sounds played at the entity.
    const float* getVelocity();

    // One step along the heading at the current speed, sized by the time
    // since the previous move and passed through clampStep. The first move,
    // and the first after setMoveStarted(false), restarts the move clock and
    // covers no time.
    void move();
    void setMoveStarted(bool started) { moveStarted = started ? 1 : 0; }
    bool getMoveStarted() const { return moveStarted != 0; }
    // Seconds on the move clock at which the last move was made.
    void setLastMoveTime(float seconds) { lastMoveTime = seconds; }

    // Turns the forward axis toward the point (x, z) by turnDegreesPerStep
    // for every whole turn step of time since the last call, until it lies
    // within about 8 degrees of the point; then sets the velocity along the
    // forward axis at the current speed. The first call ever starts the
    // turn clock. An entity standing exactly on the point turns by
    // -turnDegreesPerStep every step.
    void facePoint(float x, float z);
    void setTurnDegreesPerStep(float degrees) { turnDegreesPerStep = degrees; }
    float getTurnDegreesPerStep() const { return turnDegreesPerStep; }

    // Adds a waypoint under its order number; the cursor goes to the lowest
    // order number. An order number the entity already holds ends the
    // process with exit code 1.
    void addWaypoint(int order, float x, float z);
    // The waypoint under the cursor, or (-1, -1) without waypoints.
    Waypoint getCurrentWaypoint() const;
    // False without waypoints.
    bool hasNextWaypoint() const;
    bool hasPrevWaypoint() const;
    // To the next order number; from the last, back to the first. Nothing
    // without waypoints.
    void nextWaypoint();
    // To the previous order number; from the first, to the waypoint added
    // last. Nothing without waypoints.
    void prevWaypoint();

    // The path held, goal first and start last.
    const std::vector<PathPoint>& getPath() const { return path; }
    // Replaces the path with a copy of points (goal first, start last). The
    // path finder delivers a found path through it. Until startPath the
    // cursor stands before the path: no current and no next point.
    void setPath(const std::vector<PathPoint>& points);
    // Empties the path.
    void clearPath();
    // Empties the path; then, unless the path finder is already searching
    // (false), starts a search for this entity toward tile (x, z), both cut
    // toward zero, and returns true. A coordinate that is not finite or
    // beyond the range of int names no tile, so that search finds nothing.
    bool requestPath(float x, float z);
    // Puts the cursor on the start of the route (the last point); false,
    // changing nothing, when the path is empty.
    bool startPath();
    // Whether a point nearer the goal follows the current one.
    bool hasNextPathPoint() const;
    // One point toward the goal; nothing at the goal or without a path.
    void nextPathPoint();
    // The point under the cursor, or null without a path or before
    // startPath. The pointer is valid until the path changes.
    const PathPoint* getCurrentPathPoint() const;

protected:
    GLFrame frame;
    const Type* type;
    int id = -1;
    std::string updateFunction;
    float velocityMagnitude = 0.0f;
    float heading = 0.0f;
    float velocity[3] = {0.0f, 0.0f, 0.0f};
    float speed = 0.0f;

    std::map<int, Waypoint> waypoints;
    using WaypointCursor = std::map<int, Waypoint>::const_iterator;
    WaypointCursor firstWaypoint;
    WaypointCursor currentWaypoint;
    WaypointCursor lastWaypoint;

    // The current path point is path[pathCursor - 1]; 0 stands before the
    // path. Always at most path.size().
    std::size_t pathCursor = 0;

    unsigned char moveStarted = 0;
    Timer turnTimer;
    unsigned char turnStarted = 0;
    float lastTurnTime = 0.0f;     // seconds on turnTimer
    float turnStep = 1.0f / 30.0f;  // seconds of time per turn step
    float turnAccumulator = 0.0f;  // seconds not yet spent on turn steps
    float turnDegreesPerStep = 15.0f;
    std::vector<PathPoint> path;
    float lastMoveTime;  // seconds on moveTimer
    Timer moveTimer;
    unsigned char renderable = 0;
    unsigned char collidable = 0;
};

#endif

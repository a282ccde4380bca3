#ifndef KAVREL_ENTITIES_FORCEWALL_H
#define KAVREL_ENTITIES_FORCEWALL_H

/*
  A force wall is the glowing barrier, two units high, that the alien lays
  down behind itself while it holds the wall ability. It is a run of straight
  stretches between posts; every new post is snapped onto the x or the z axis
  through the previous one, so the stretches are axis-parallel. Walls stop
  other entities and weapons (CollidableEntity::collideWithForceWalls), not
  the alien. Each wall hums while it stands and disappears wallTime seconds
  after it was made, open or closed.

  The walls of a level form one chain owned by the alien, headed in
  Alien::forceWall. Every wall knows the pointer that holds it (`link`: the
  alien's field or the previous wall's `next`), so deleting any wall closes
  the gap: its follower takes its place. The operations below are called on
  the head and pass along the chain themselves.

  A wall is fresh when made, open from startWall until stopWall or until it
  fills up (its 19th post after the start post closes it), then closed. Its
  geometry is one triangle strip: a post is a top vertex (height 2) followed
  by a bottom vertex (height 0); the open end is a top, a bottom and a second
  copy of the bottom, which the next stretch overwrites. The top vertices are
  the odd ones, read in pairs as the wall's collision segments up to the
  first vertex that was never written (all zero).

  Sounds are the alien's, played at theAlien; without an alien the wall is
  silent.
*/

#include "core/Object.h"
#include "core/Timer.h"

class SoundManager;

class ForceWall : public Object {
public:
    static constexpr int MAX_FLOATS = 360;
    static constexpr int MAX_VERTICES = MAX_FLOATS / 3;
    // Vertices drawn every frame; those never written are all zero and give
    // only degenerate triangles.
    static constexpr int DRAWN_VERTICES = 80;

    // A fresh wall that will be held by *holder; the caller stores it there.
    explicit ForceWall(ForceWall** holder);
    // Unlinks the wall: its follower, if any, takes its place in the chain.
    ~ForceWall() override;
    ForceWall(const ForceWall&) = delete;
    ForceWall& operator=(const ForceWall&) = delete;

    // Begins a wall at (x, z) on the first wall of the chain that is not
    // closed, appending a new wall when every one is closed.
    void startWall(float x, float z);
    // Moves the open end of the chain's last wall to (x, z) snapped onto the
    // axis of the longer run from its last post, making it a post once the
    // run exceeds wallSize. False when that wall is closed.
    bool extendWall(float x, float z);
    // Closes the chain's last wall where its open end stands.
    void stopWall();
    // Draws this wall and every one after it (blending on, culling and the
    // colour array off, the vertex array on), keeps their hums going, deletes
    // the followers that have expired, and returns whether this wall itself
    // has expired: its owner then deletes it.
    bool draw();

    // The following wall, or null at the end of the chain.
    ForceWall* getNext() const { return next; }
    // MAX_VERTICES vertices of three floats.
    const float* getVertices() const { return vertices; }
    bool isClosed() const { return index < 0; }

    // Seconds a wall stands after it was made; read at every check, so a
    // change applies to the walls already standing.
    static int wallTime;
    // The run, in world units along the snapped axis, that the open end must
    // exceed to become a post.
    static int wallSize;
    // The colour pulse shared by all walls, 0 to 1; it advances once for
    // every wall drawn.
    static float pulse;

private:
    void writeVertex(int at, float x, float y, float z);
    void playAtAlien(unsigned int sound, unsigned int* source) const;

    ForceWall* next = nullptr;
    ForceWall** link;
    unsigned int humSource = 0;
    float lastPostX = 0.0f;
    float lastPostZ = 0.0f;
    Timer timer;
    // Float index of the open end in vertices: 0 fresh, -1 closed.
    int index = 0;
    float vertices[MAX_FLOATS] = {};
    SoundManager* soundManager;
};

#endif

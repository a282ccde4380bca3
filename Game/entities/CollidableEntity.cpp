/*
 * Keeps an entity's circle out of walls and other circles by moving frame.origin directly, so each
 * test sees the position the tests before it left. The per-frame path runs from update through
 * collideWithWorld to the tile walls and then the force walls, and both hand axis-aligned segments
 * to collideWithSegment. Its segment ends and collideAndRespond share pushAwayFrom, which turns an
 * overlap into a shift. Apart from that, the class holds a list of collidees with a cursor and the
 * list of quadtree leaves the entity is filed in, and both must be kept free of stale pointers.
 */
#include "entities/CollidableEntity.h"

#include "core/VectorMath.h"
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/ForceWall.h"
#include "entities/QuadTree.h"
#include "world/Tile.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>

namespace {

// A segment's end pushes like a circle this small, so that an entity is
// pushed off a wall's corner without the corner having any size.
constexpr float SEGMENT_END_RADIUS = 0.00001f;

// One side of a tile as a wall segment, in tiles from the tile's corner:
// from (x1, z1) to (x2, z2), along x or along z.
struct SideSegment {
    int x1, z1, x2, z2;
    bool alongX;
};

// Sides 0 to 3: the edges at lower z, upper x, upper z and lower x.
constexpr SideSegment SIDE_SEGMENTS[4] = {
    {0, 0, 1, 0, true},
    {1, 0, 1, 1, false},
    {0, 1, 1, 1, true},
    {0, 0, 0, 1, false},
};

// The wall's stretches are the pairs of consecutive top vertices (1 and 3,
// 3 and 5, ...); a pair counts only while the vertex after its second one has
// been written, so the wall ends at the first all-zero vertex.
bool collideWithForceWall(CollidableEntity& entity, const ForceWall& wall)
{
    const float* v = wall.getVertices();
    bool collided = false;
    // Vertices are three floats each. The bound a + 3 < MAX_VERTICES keeps the vertex that ends
    // the wall inside the array, since it is read before the stretch itself is used.
    for (int a = 1; a + 3 < ForceWall::MAX_VERTICES; a += 2) {
        const float* after = v + 3 * (a + 3);
        if (after[0] == 0.0f && after[1] == 0.0f && after[2] == 0.0f)
            break;
        const float* pa = v + 3 * a;
        const float* pb = v + 3 * (a + 2);
        const float z1 = std::min(pa[2], pb[2]);
        const float z2 = std::max(pa[2], pb[2]);
        // Posts may come in either order, while collideWithSegment needs its lower coordinates
        // first, hence min and max. Equal z means the stretch lies along x; otherwise it is taken
        // to lie along z at the smaller x. The |= still makes the call after an earlier hit, so
        // every stretch gets to push.
        collided |= entity.collideWithSegment(std::min(pa[0], pb[0]), z1, std::max(pa[0], pb[0]), z2, z1 == z2);
    }
    return collided;
}

}  // namespace

CollidableEntity::CollidableEntity(const Type* entityType) : RenderableEntity(entityType)
{
    collidable = 1;
}

CollidableEntity::~CollidableEntity() = default;

void CollidableEntity::update()
{
    RenderableEntity::update();
    EntityManager::getInstance()->updateInQuadTree(this);
    collideWithWorld();
}

void CollidableEntity::clampStep(float step[3])
{
    const float length = std::sqrt(vecLengthSquared(step));
    // The negated test also leaves a step alone when its length is NaN. With radius 0 every
    // nonzero step is scaled to nothing, so move() leaves such an entity where it is.
    if (!(length > collisionRadius))
        return;
    // Scaling all three parts keeps the direction: with radius 2, the step (3, 0, 4) has length 5
    // and scale 0.4, and becomes (1.2, 0, 1.6).
    const float scale = collisionRadius / length;
    for (int i = 0; i < 3; ++i)
        step[i] *= scale;
}

bool CollidableEntity::collideWithForceWalls()
{
    if (!theAlien)
        return false;
    bool collided = false;
    for (const ForceWall* wall = theAlien->forceWall; wall; wall = wall->getNext())
        collided |= collideWithForceWall(*this, *wall);
    return collided;
}

// Compacts the list in place, dropping every entry equal to departing. With A, B, C and the cursor
// on C (2), removing B moves the cursor to 1, which is C again. If the entry under the cursor
// goes, the cursor lands on the one after it.
void CollidableEntity::forgetEntity(const Entity* departing)
{
    // The cursor keeps its place among the entries that stay.
    std::size_t kept = 0;
    std::size_t cursor = collideeCursor;
    for (std::size_t i = 0; i < collidees.size(); ++i) {
        if (collidees[i] == departing) {
            if (i < collideeCursor)
                --cursor;
            continue;
        }
        collidees[kept++] = collidees[i];
    }
    collidees.resize(kept);
    collideeCursor = std::min(cursor, kept);
}

void CollidableEntity::setCollisionCircle(float radius)
{
    collisionRadius = radius;
    // The leaves an entity touches depend on its radius, so a new radius needs a new filing even
    // when the entity has not moved.
    EntityManager::getInstance()->updateInQuadTree(this);
}

bool CollidableEntity::collidesWith(const CollidableEntity* other, float* outDistSq) const
{
    const float distSq = vecDistanceSquared(frame.getOrigin(), other->frame.getOrigin());
    *outDistSq = distSq;
    const float reach = collisionRadius + other->collisionRadius;
    return distSq <= reach * reach;
}

void CollidableEntity::collideAndRespond(const CollidableEntity* other)
{
    float distSq;
    // distSq is the true distance between the origins, and pushAwayFrom needs it to work out how
    // deep the circles overlap.
    if (collidesWith(other, &distSq))
        pushAwayFrom(other->frame.getOrigin(), other->collisionRadius, distSq);
}

void CollidableEntity::pushAwayFrom(const float p[3], float otherRadius, float distSq)
{
    const float flat[3] = {p[0], 0.0f, p[2]};
    float n[3];
    vecSubtract(n, frame.origin, flat);
    const float length = std::sqrt(vecLengthSquared(n));
    // Without a direction the division below would give NaN and ruin the position for good.
    if (length == 0.0f)
        return;
    // The overlap depth: radii 2 and 1 at distance 2.5 give a push of 0.5.
    const float k = otherRadius + collisionRadius - std::sqrt(distSq);
    for (int i = 0; i < 3; ++i)
        frame.origin[i] += n[i] / length * k;
}

bool CollidableEntity::collideWithSegment(float x1, float z1, float x2, float z2, bool alongX)
{
    const float r = collisionRadius;
    // across points into the frame, so assigning through it moves the entity; along is a plain
    // copy, because the coordinate along the wall does not change inside the span.
    float* const across = &frame.origin[alongX ? 2 : 0];
    const float along = frame.origin[alongX ? 0 : 2];
    const float line = alongX ? z1 : x1;
    const float spanStart = alongX ? x1 : z1;
    const float spanEnd = alongX ? x2 : z2;

    const float d = *across - line;
    // Exact contact does not count here, so an entity just set to line + r or line - r is,
    // rounding aside, not pushed again by the same line. A radius of 0 never gets past this test.
    if (std::fabs(d) >= r)
        return false;
    if (along >= spanStart && along <= spanEnd) {
        *across = d >= 0.0f ? line + r : line - r;
        return true;
    }
    const float end[3] = {along < spanStart ? x1 : x2, 0.0f, along < spanStart ? z1 : z2};
    const float e = vecDistanceSquared(end, frame.origin);
    const float reach = SEGMENT_END_RADIUS + r;
    if (!(e < reach * reach))
        return false;
    pushAwayFrom(end, SEGMENT_END_RADIUS, e);
    return true;
}

bool CollidableEntity::collideWithTileWalls()
{
    const World* world = World::getInstance();
    const float s = world->getTileSize();
    const float ox = frame.origin[0];
    const float oz = frame.origin[2];
    if (!std::isfinite(ox) || !std::isfinite(oz) || !std::isfinite(collisionRadius) || !(s > 0.0f))
        return false;

    // The range of tiles is fixed from the position at entry, while the pushes in the loop already
    // move frame.origin.
    const long long tx = world->toGridCoordinate(ox);
    const long long tz = world->toGridCoordinate(oz);
    // The rings of tiles the circle can reach, held to the grid's extent so
    // that a huge radius does not walk tiles that cannot exist.
    const double reach = double(collisionRadius) / s + 1.0;
    const double limit = double(std::max(world->getWidth(), world->getHeight())) + 1.0;
    // With tile size 4 and radius 6, reach is 2.5 and ring is 2. The minimum is taken before the
    // cast because a double too large for long long has no defined conversion.
    const long long ring = (long long)std::min(reach, limit);
    // Clamping to the grid leaves an empty range, and so no collision, for an entity too far
    // outside it.
    const long long firstX = std::max(tx - ring, 0LL);
    const long long lastX = std::min(tx + ring, (long long)world->getWidth() - 1);
    const long long firstZ = std::max(tz - ring, 0LL);
    const long long lastZ = std::min(tz + ring, (long long)world->getHeight() - 1);

    bool collided = false;
    for (long long y = firstZ; y <= lastZ; ++y) {
        for (long long x = firstX; x <= lastX; ++x) {
            const Tile* tile = world->getTile(int(x), int(y));
            if (!tile)
                continue;
            // The edge between two neighbours is side 1 or 2 of one tile and side 3 or 0 of the
            // other, so each tile's own wall data decides whether it pushes.
            for (int side = 0; side < 4; ++side) {
                const TileWall& wall = tile->walls[side];
                if (!tile->isWallActive(side) || !wall.obstructs)
                    continue;
                const SideSegment& seg = SIDE_SEGMENTS[side];
                // For tile (3, 2), size 4 and side 1, this gives the segment from (16, 8) to (16,
                // 12).
                collided |= collideWithSegment(float(x + seg.x1) * s, float(y + seg.z1) * s, float(x + seg.x2) * s,
                                               float(y + seg.z2) * s, seg.alongX);
            }
        }
    }
    return collided;
}

bool CollidableEntity::collideWithWorld()
{
    if (!worldCollisionEnabled)
        return false;
    // Both results are stored first because || on the calls themselves would skip the force walls
    // once a tile wall had collided.
    const bool tiles = collideWithTileWalls();
    const bool forceWalls = collideWithForceWalls();
    return tiles || forceWalls;
}

void CollidableEntity::pushOutOfPlane(const float point[3], const float normal[3])
{
    const float flat[3] = {frame.origin[0], 0.0f, frame.origin[2]};
    float offset[3];
    vecSubtract(offset, flat, point);
    const float d = vecDot(offset, normal);
    if (!(d <= collisionRadius))
        return;
    // A point behind the plane has a negative d and is carried through to the front: radius 2 and
    // d = -1 move it by 3.
    for (int i = 0; i < 3; ++i)
        frame.origin[i] += normal[i] * (collisionRadius - d);
}

void CollidableEntity::addCollidee(CollidableEntity* other)
{
    collidees.push_back(other);
    // Adding during a walk restarts it from the first entry.
    collideeCursor = 0;
}

void CollidableEntity::clearCollidees()
{
    collidees.clear();
    collideeCursor = 0;
}

CollidableEntity* CollidableEntity::getCurrentCollidee() const
{
    return noMoreCollidees() ? nullptr : collidees[collideeCursor];
}

void CollidableEntity::nextCollidee()
{
    // The end is a stop of its own, so a loop must test noMoreCollidees after each step; one more
    // call there starts the list again.
    collideeCursor = noMoreCollidees() ? 0 : collideeCursor + 1;
}

void CollidableEntity::removeFromQuadTree()
{
    // Only leaves recorded through addQuadTreeNode are visited, so any code that files the entity
    // in a leaf must record that leaf too, or the leaf keeps its pointer.
    for (QuadTree* leaf : quadTreeNodes) {
        std::vector<CollidableEntity*>& filed = leaf->entities;
        filed.erase(std::remove(filed.begin(), filed.end(), this), filed.end());
    }
    quadTreeNodes.clear();
}

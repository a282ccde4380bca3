#ifndef KAVREL_ENTITIES_COLLIDABLEENTITY_H
#define KAVREL_ENTITIES_COLLIDABLEENTITY_H

/*
  CollidableEntity is the class of every entity the entity manager builds: a
  RenderableEntity with a collision circle in the level plane (radius
  collisionRadius about the frame origin). After every update it is filed
  again in the quadtree leaves its circle touches and pushed out of the
  level's walls; every timed-move step is capped at its radius, so that a
  step can never jump across a wall.

  Between entities nothing is resolved automatically: the manager's
  collision pass only records, in each entity's collidee list, the entities
  overlapping it, and a script asks for the push-out from one of them
  explicitly (collideAndRespond). A tile wall stops an entity only when it
  is both active and obstructing.

  Pointers to other entities. Whenever an entity leaves the manager, the
  manager calls forgetEntity on every entity that remains, before the
  departing one is deleted. An entity that keeps a pointer to another (its
  collidees here; an owner's weapon, probe or decoy) drops it there, so
  nothing ever reaches a deleted entity. Subclasses that keep such pointers
  override forgetEntity and call this class's version first. Destructors
  must not use other entities: when a level is torn down they are deleted
  together, in id order, without notifications.
*/

#include "entities/RenderableEntity.h"

#include <cstddef>
#include <vector>

class QuadTree;

class CollidableEntity : public RenderableEntity {
public:
    // Radius 0, no collidees, filed nowhere, colliding with the world.
    explicit CollidableEntity(const Type* entityType);
    // Releases the lists. The manager takes an entity out of the quadtree
    // before it deletes it.
    ~CollidableEntity() override;

    // RenderableEntity::update, then re-filing in the quadtree, then
    // collideWithWorld.
    void update() override;
    // Shortens a step longer than the collision radius to that length.
    void clampStep(float step[3]) override;
    // Pushes the entity out of every force wall of theAlien's chain, each
    // stretch between two posts tested as a wall segment, and returns whether
    // any did; false without an alien or walls. The alien overrides it to
    // stay unpushed by its own walls.
    virtual bool collideWithForceWalls();
    // Called by the manager when `departing` leaves it, before it is
    // deleted: drops every pointer this entity keeps to it. Here: its
    // entries in the collidee list.
    virtual void forgetEntity(const Entity* departing);

    // Stores the radius and re-files the entity in the quadtree at once.
    void setCollisionCircle(float radius);
    float getCollisionRadius() const { return collisionRadius; }

    // Writes the squared 3D distance between the two origins to *outDistSq
    // and returns whether it is at most (radius + other radius)^2: touching
    // circles collide.
    bool collidesWith(const CollidableEntity* other, float* outDistSq) const;
    // When the two collide, pushes this entity (only) away from the other
    // until the circles just touch.
    void collideAndRespond(const CollidableEntity* other);
    // Moves this entity away from (p.x, 0, p.z) by radius + otherRadius -
    // sqrt(distSq), along the direction from that point to its own origin
    // (which keeps the entity's height in it). Nothing moves when the
    // direction has length 0.
    void pushAwayFrom(const float p[3], float otherRadius, float distSq);
    // Pushes the circle out of one axis-aligned wall segment from (x1, z1)
    // to (x2, z2), x1 <= x2 and z1 <= z2, lying along x when alongX (the
    // line z = z1) and along z otherwise (x = x1). Inside the span the
    // entity is set to the line plus or minus its radius on its own side;
    // beyond it, the nearer end pushes like a circle of radius 0.00001.
    // True when it collided.
    bool collideWithSegment(float x1, float z1, float x2, float z2, bool alongX);
    // Tests every active, obstructing wall of the tiles within the entity's
    // reach (its tile and as many rings around it as the radius spans).
    // Nothing collides for an origin or radius that is not finite.
    bool collideWithTileWalls();
    // False, doing nothing, when world collision is off; otherwise both the
    // tile walls and the force walls are tested and either colliding counts.
    bool collideWithWorld();
    // When the distance d of the point (origin.x, 0, origin.z) in front of
    // the plane through point with the given unit normal is at most the
    // radius, moves the entity along the normal to the distance radius.
    void pushOutOfPlane(const float point[3], const float normal[3]);
    bool collidesWithWorld() const { return worldCollisionEnabled != 0; }
    void setCollidesWithWorld(bool enabled) { worldCollisionEnabled = enabled ? 1 : 0; }

    // The collidee list of the last collision pass, walked by a cursor.
    // Appends and puts the cursor on the first element.
    void addCollidee(CollidableEntity* other);
    // Empties the list; the cursor is at its end.
    void clearCollidees();
    // The element under the cursor, or null at the end.
    CollidableEntity* getCurrentCollidee() const;
    // One element on; from the end, back to the first.
    void nextCollidee();
    bool noMoreCollidees() const { return collideeCursor >= collidees.size(); }
    const std::vector<CollidableEntity*>& getCollidees() const { return collidees; }

    // The quadtree leaves holding this entity, kept by the quadtree and the
    // manager.
    void addQuadTreeNode(QuadTree* leaf) { quadTreeNodes.push_back(leaf); }
    const std::vector<QuadTree*>& getQuadTreeNodes() const { return quadTreeNodes; }
    // Takes this entity out of every leaf that holds it and forgets them.
    void removeFromQuadTree();

protected:
    float collisionRadius = 0.0f;  // world units
    std::vector<CollidableEntity*> collidees;
    std::size_t collideeCursor = 0;  // collidees.size() is the end
    std::vector<QuadTree*> quadTreeNodes;
    unsigned char worldCollisionEnabled = 1;
};

#endif

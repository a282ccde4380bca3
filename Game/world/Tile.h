#ifndef KAVREL_WORLD_TILE_H
#define KAVREL_WORLD_TILE_H

/*
  One square of the level's grid. A tile carries its type (1 to 9; the level
  loader uses 1 for ground and 5 for a wooden floor), its floor and roof
  atlas columns, the sound amplification copied from the world's table, its
  roof height (0 is open sky) and one TileWall per side. It also owns the
  closed shadow meshes of its active walls and of its roof, which the shadow
  world builds and this tile frees.

  Side indices run 0 to 3 (lower z, upper x, upper z, lower x). A setter given
  another side does nothing; a getter returns false, 0 or 0.0.
*/

#include "core/Object.h"
#include "world/ShadowMesh.h"
#include "world/TileWall.h"

#include <vector>

class Tile : public Object {
public:
    // Type 1, every texture, the amplification and the roof height 0, every
    // wall all zero, no meshes.
    Tile();
    // Frees every shadow mesh of both lists: its index array, its vertex
    // array and the record.
    ~Tile() override;

    bool isWallActive(int side) const;
    void setWallActive(int side, bool active);
    // Sets the three drawn properties of a wall; its obstructs flag stays.
    void setWall(int side, bool active, int texture, float height);
    void setWallTexture(int side, int column);
    int getWallTexture(int side) const;
    void setWallHeight(int side, float height);
    float getWallHeight(int side) const;

    // Stores a type from 1 to 9. Any other value keeps the type and logs
    // "Tile Type out of scope of enums!".
    void setType(int newType);
    int getType() const { return type; }

    void setFloorTexture(int column) { floorTexture = column; }
    int getFloorTexture() const { return floorTexture; }
    void setRoofTexture(int column) { roofTexture = column; }
    int getRoofTexture() const { return roofTexture; }

    // Bit i set when side i has an active wall (side 0 is 1, side 3 is 8):
    // the mask that shapes the tile's roof.
    int activeWallMask() const;
    // Frees every shadow mesh of both lists and empties them.
    void freeShadowMeshes();

    // Read and written directly by the loader, the alien's noise, the
    // geometry and the shadow world.
    int type = 1;
    int floorTexture = 0;
    int roofTexture = 0;
    float amplification = 0.0f;
    int roofHeight = 0;
    TileWall walls[4] = {};
    std::vector<ShadowMesh*> wallMeshes;
    std::vector<ShadowMesh*> roofMeshes;

private:
    static bool isSide(int side) { return side >= 0 && side < 4; }
};

#endif

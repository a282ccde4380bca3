/*
 * Keeps a tile's walls, its type and the shadow meshes it owns. Methods that take a side check it
 * first, so a bad side changes nothing and reads as inactive or 0. The destructor and
 * freeShadowMeshes release the meshes by the same route.
 */
#include "world/Tile.h"

#include "core/Log.h"
#include "core/MemManager.h"

namespace {

constexpr int MIN_TILE_TYPE = 1;
constexpr int MAX_TILE_TYPE = 9;

void freeMeshes(std::vector<ShadowMesh*>& meshes)
{
    for (ShadowMesh* mesh : meshes) {
        memFree(mesh->indices);
        memFree(mesh->vertices);
        memFree(mesh);
    }
    // Emptied so that the destructor, running after an earlier freeShadowMeshes, does not free the
    // same meshes twice.
    meshes.clear();
}

}  // namespace

Tile::Tile() = default;

Tile::~Tile()
{
    freeShadowMeshes();
}

void Tile::freeShadowMeshes()
{
    freeMeshes(wallMeshes);
    freeMeshes(roofMeshes);
}

int Tile::activeWallMask() const
{
    // Bit n stands for side n: with sides 0 and 2 active the mask is 1 + 4 = 5.
    int mask = 0;
    for (int side = 0; side < 4; ++side) {
        if (walls[side].active)
            mask |= 1 << side;
    }
    return mask;
}

bool Tile::isWallActive(int side) const
{
    return isSide(side) && walls[side].active;
}

void Tile::setWallActive(int side, bool active)
{
    if (isSide(side))
        walls[side].active = active;
}

void Tile::setWall(int side, bool active, int texture, float height)
{
    if (!isSide(side))
        return;
    walls[side].active = active;
    walls[side].texture = texture;
    walls[side].height = height;
}

void Tile::setWallTexture(int side, int column)
{
    if (isSide(side))
        walls[side].texture = column;
}

int Tile::getWallTexture(int side) const
{
    return isSide(side) ? walls[side].texture : 0;
}

void Tile::setWallHeight(int side, float height)
{
    if (isSide(side))
        walls[side].height = height;
}

float Tile::getWallHeight(int side) const
{
    return isSide(side) ? walls[side].height : 0.0f;
}

void Tile::setType(int newType)
{
    // A type outside 1 to 9 is logged and the tile keeps the one it had.
    if (newType < MIN_TILE_TYPE || newType > MAX_TILE_TYPE) {
        LOG_ERROR("Tile Type out of scope of enums!\n");
        return;
    }
    type = newType;
}

/*
 * Decodes one tile record field by field: three leading integers, then four 16-byte walls from
 * offset 12, so the caller must supply 12 + 4 * 16 = 76 readable bytes.
 */
#include "world/TileData.h"

#include "world/LittleEndian.h"

namespace {

constexpr std::size_t FIRST_WALL_OFFSET = 12;
constexpr std::size_t WALL_BYTES = 16;

TileWall decodeWall(const unsigned char* bytes)
{
    TileWall wall;
    // Bytes 1 to 3 and 13 to 15 are not read.
    wall.active = bytes[0] != 0;
    wall.texture = readInt32LE(bytes + 4);
    wall.height = readFloat32LE(bytes + 8);
    wall.obstructs = bytes[12] != 0;
    return wall;
}

}  // namespace

TileData TileData::decode(const unsigned char* bytes)
{
    TileData data;
    data.unusedType = readInt32LE(bytes);
    data.floorTexture = readInt32LE(bytes + 4);
    data.roofHeight = readInt32LE(bytes + 8);
    for (int side = 0; side < 4; ++side)
        data.walls[side] = decodeWall(bytes + FIRST_WALL_OFFSET + WALL_BYTES * side);
    return data;
}

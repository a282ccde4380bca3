#ifndef KAVREL_TOOLS_LEVELFILE_H
#define KAVREL_TOOLS_LEVELFILE_H

/*
  The game's binary level file, written and read back byte for byte.
  Little-endian throughout, no magic number, no version:

    offset          bytes        field
    0               4            int32 width w (tiles along world x)
    4               4            int32 height h (tiles along world z)
    8               4            float32 tile size (world units per tile side)
    12              76 * w * h   tile records, tile (x, y) at index y * w + x
    12 + 76wh       4            int32 count n of entity records
    16 + 76wh       156 * n      entity records

  Tile record (76 bytes): int32 type (the game derives the type from the
  floor column and ignores this one), int32 floor column, int32 roof height
  (0 open sky), then four wall records for sides 0 to 3 (the edges at lower
  z, upper x, upper z and lower x).
  Wall record (16 bytes): u8 active, 3 padding, int32 texture column,
  float32 height, u8 obstructs, 3 padding.
  Entity record (156 bytes): char[128] init script name (zero-filled),
  float32 x, y, z, float32 heading in degrees, int32 level id (a waypoint's
  owner's), u8 waypoint flag, 3 padding, int32 waypoint order.

  The writer writes what it is given: a header that disagrees with the
  number of tiles, a tile size that is not a number or a script name of the
  full 128 bytes without its zero all come out as written, which is how the
  tests make damaged files. The reader is strict and takes only a complete
  file whose sizes agree.
*/

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct LevelWall {
    std::uint8_t active = 0;     // 1: a wall stands on this side
    std::int32_t texture = 0;    // wall atlas column
    float height = 0.0f;
    std::uint8_t obstructs = 0;  // 1: stops sight, hearing and paths
};

struct LevelTile {
    std::int32_t type = 1;
    std::int32_t floorTexture = 0;  // floor atlas column
    std::int32_t roofHeight = 0;
    LevelWall walls[4];
};

struct LevelEntity {
    std::string script;  // at most 128 bytes are written
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float heading = 0.0f;
    std::int32_t levelId = 0;
    std::uint8_t isWaypoint = 0;
    std::int32_t waypointOrder = 0;
};

struct Level {
    std::int32_t width = 0;
    std::int32_t height = 0;
    float tileSize = 1.0f;
    std::vector<LevelTile> tiles;  // row by row: (x, y) at y * width + x
    std::vector<LevelEntity> entities;

    // The tile at (x, y) of a level whose tiles match its size.
    LevelTile& tileAt(int x, int y) { return tiles[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

constexpr std::size_t LEVEL_HEADER_BYTES = 12;
constexpr std::size_t LEVEL_TILE_BYTES = 76;
constexpr std::size_t LEVEL_WALL_BYTES = 16;
constexpr std::size_t LEVEL_ENTITY_BYTES = 156;
constexpr std::size_t LEVEL_SCRIPT_NAME_BYTES = 128;

// A level of width x height default tiles and no entities.
Level makeLevel(int width, int height, float tileSize);

// The file's bytes: the header as given, every tile of tiles, the count of
// entities and every entity.
std::string encodeLevel(const Level& level);

// Reads back a complete file. False, with what is wrong in error, when the
// sizes are not positive, the tile size is not a finite positive number, the
// records do not fit, or bytes are left over.
bool decodeLevel(const std::string& bytes, Level& level, std::string& error);

// encodeLevel into a file; false, with the reason in error, when it cannot
// be written.
bool writeLevelFile(const Level& level, const std::string& path, std::string& error);

// A little-endian int32 written over the bytes at offset, for patching a
// count or a size into an encoded file.
void patchInt32(std::string& bytes, std::size_t offset, std::int32_t value);

#endif

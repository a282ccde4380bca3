/*
 * Turns a Level into a flat string of bytes and back, field by field, so the result depends
 * neither on the machine's byte order nor on struct padding. Encoding appends through the put
 * helpers and decoding reads at offsets through the matching get helpers, so a change of order or
 * width on one side must also be made on the other and in the LEVEL_ size constants. The get
 * helpers check no bounds: decodeLevel proves that records fit before reading them.
 */
#include "LevelFile.h"

#include <cmath>
#include <cstring>
#include <fstream>

namespace {

void putUint32(std::string& out, std::uint32_t value)
{
    // The lowest byte goes first: 0x01020304 comes out as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(char((value >> shift) & 0xFFu));
}

void putInt32(std::string& out, std::int32_t value)
{
    putUint32(out, std::uint32_t(value));
}

void putFloat(std::string& out, float value)
{
    // The bits are copied, not converted, so nothing is rounded; 1.0 is 0x3F800000 and comes out
    // as 00 00 80 3F.
    std::uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    putUint32(out, word);
}

void putByteAndPadding(std::string& out, std::uint8_t value)
{
    out.push_back(char(value));
    out.append(3, '\0');
}

std::uint32_t getUint32(const std::string& in, std::size_t at)
{
    std::uint32_t value = 0;
    // Starts at the highest byte, at + 3. The cast matters where char is signed: 0xFF would
    // otherwise widen to -1 and set all the higher bits.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | std::uint8_t(in[at + std::size_t(i)]);
    return value;
}

std::int32_t getInt32(const std::string& in, std::size_t at)
{
    return std::int32_t(getUint32(in, at));
}

float getFloat(const std::string& in, std::size_t at)
{
    const std::uint32_t word = getUint32(in, at);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

void putWall(std::string& out, const LevelWall& wall)
{
    putByteAndPadding(out, wall.active);
    putInt32(out, wall.texture);
    putFloat(out, wall.height);
    putByteAndPadding(out, wall.obstructs);
}

LevelWall getWall(const std::string& in, std::size_t at)
{
    LevelWall wall;
    wall.active = std::uint8_t(in[at]);
    wall.texture = getInt32(in, at + 4);
    wall.height = getFloat(in, at + 8);
    wall.obstructs = std::uint8_t(in[at + 12]);
    return wall;
}

void putEntity(std::string& out, const LevelEntity& entity)
{
    // Cut first, then filled: a longer name loses its tail and a shorter one gains zeros, so the
    // later fields keep their offsets.
    std::string name = entity.script.substr(0, LEVEL_SCRIPT_NAME_BYTES);
    name.resize(LEVEL_SCRIPT_NAME_BYTES, '\0');
    out += name;
    putFloat(out, entity.x);
    putFloat(out, entity.y);
    putFloat(out, entity.z);
    putFloat(out, entity.heading);
    putInt32(out, entity.levelId);
    putByteAndPadding(out, entity.isWaypoint);
    putInt32(out, entity.waypointOrder);
}

LevelEntity getEntity(const std::string& in, std::size_t at)
{
    LevelEntity entity;
    const std::string name = in.substr(at, LEVEL_SCRIPT_NAME_BYTES);
    // Without a zero, find gives npos and all 128 bytes are kept.
    entity.script = name.substr(0, name.find('\0'));
    at += LEVEL_SCRIPT_NAME_BYTES;
    entity.x = getFloat(in, at);
    entity.y = getFloat(in, at + 4);
    entity.z = getFloat(in, at + 8);
    entity.heading = getFloat(in, at + 12);
    entity.levelId = getInt32(in, at + 16);
    entity.isWaypoint = std::uint8_t(in[at + 20]);
    entity.waypointOrder = getInt32(in, at + 24);
    return entity;
}

}  // namespace

Level makeLevel(int width, int height, float tileSize)
{
    Level level;
    level.width = width;
    level.height = height;
    level.tileSize = tileSize;
    level.tiles.resize(std::size_t(width) * std::size_t(height));
    return level;
}

std::string encodeLevel(const Level& level)
{
    std::string out;
    out.reserve(LEVEL_HEADER_BYTES + 4 + level.tiles.size() * LEVEL_TILE_BYTES +
                level.entities.size() * LEVEL_ENTITY_BYTES);
    putInt32(out, level.width);
    putInt32(out, level.height);
    putFloat(out, level.tileSize);
    for (const LevelTile& tile : level.tiles) {
        putInt32(out, tile.type);
        putInt32(out, tile.floorTexture);
        putInt32(out, tile.roofHeight);
        for (const LevelWall& wall : tile.walls)
            putWall(out, wall);
    }
    putInt32(out, std::int32_t(level.entities.size()));
    for (const LevelEntity& entity : level.entities)
        putEntity(out, entity);
    return out;
}

bool decodeLevel(const std::string& bytes, Level& level, std::string& error)
{
    // The extra 4 bytes are the entity count, which is there even when it is 0.
    if (bytes.size() < LEVEL_HEADER_BYTES + 4) {
        error = "the file ends within its header";
        return false;
    }
    Level result;
    result.width = getInt32(bytes, 0);
    result.height = getInt32(bytes, 4);
    result.tileSize = getFloat(bytes, 8);
    if (result.width <= 0 || result.height <= 0) {
        error = "the size is not positive";
        return false;
    }
    if (!std::isfinite(result.tileSize) || result.tileSize <= 0.0f) {
        error = "the tile size is not a finite positive number";
        return false;
    }
    const std::uint64_t tiles = std::uint64_t(result.width) * std::uint64_t(result.height);
    // Dividing the space left, rather than multiplying the tile count by 76, cannot overflow. A
    // file of 168 bytes has room for (168 - 16) / 76 = 2 tiles. The 4 bytes set aside ensure that
    // the entity count after the tiles can be read.
    if (tiles > (bytes.size() - LEVEL_HEADER_BYTES - 4) / LEVEL_TILE_BYTES) {
        error = "the tile records run past the end of the file";
        return false;
    }
    std::size_t at = LEVEL_HEADER_BYTES;
    for (std::uint64_t i = 0; i < tiles; ++i, at += LEVEL_TILE_BYTES) {
        LevelTile tile;
        tile.type = getInt32(bytes, at);
        tile.floorTexture = getInt32(bytes, at + 4);
        tile.roofHeight = getInt32(bytes, at + 8);
        for (std::size_t side = 0; side < 4; ++side)
            tile.walls[side] = getWall(bytes, at + 12 + side * LEVEL_WALL_BYTES);
        result.tiles.push_back(tile);
    }
    const std::int32_t count = getInt32(bytes, at);
    at += 4;
    // The sign is tested first, because a negative count would become a huge one in the cast.
    if (count < 0 || std::size_t(count) > (bytes.size() - at) / LEVEL_ENTITY_BYTES) {
        error = "the entity count does not fit the file";
        return false;
    }
    for (std::int32_t i = 0; i < count; ++i, at += LEVEL_ENTITY_BYTES)
        result.entities.push_back(getEntity(bytes, at));
    if (at != bytes.size()) {
        error = "bytes are left over after the last entity record";
        return false;
    }
    // The caller's level is touched only here, so a failure above leaves it as it was.
    level = std::move(result);
    return true;
}

bool writeLevelFile(const Level& level, const std::string& path, std::string& error)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    const std::string bytes = encodeLevel(level);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing flushes what is still buffered, so it must come before the test, which then covers a
    // failed open, write or flush alike.
    file.close();
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

void patchInt32(std::string& bytes, std::size_t offset, std::int32_t value)
{
    // Four bytes replace four, so the length and all other offsets hold as long as offset + 4 lies
    // within the string.
    std::string word;
    putInt32(word, value);
    bytes.replace(offset, word.size(), word);
}

/*
 * Holds the current level's tile grid and answers position, line-of-sight and shadow queries on
 * it. Loading reads the whole file into memory, checks its layout, and only then lets create
 * replace the old level, fills the tiles and hands the entity records to the entity manager. The
 * grid is indexed by column first, and the queries reach it through getTile, whose range test
 * relies on width and height matching the grid. The shadow map arrives later through setShadowMap,
 * which needs the level's width, and releaseLevel resets it together with the tiles and geometry.
 */
#include "world/World.h"

#include "core/Log.h"
#include "entities/EntityManager.h"
#include "game/GlobalState.h"
#include "platform/DataPath.h"
#include "script/LuaCompat.h"
#include "world/EntityData.h"
#include "world/LittleEndian.h"
#include "world/Tile.h"
#include "world/TileData.h"

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

World* World::instance = nullptr;

namespace {

constexpr std::size_t HEADER_BYTES = 12;
constexpr std::size_t COUNT_BYTES = 4;

// Every level uses atlases of this many columns.
constexpr int LEVEL_FLOOR_TEXTURES = 8;
constexpr int LEVEL_WALL_TEXTURES = 11;
constexpr int LEVEL_ROOF_TEXTURES = 2;

// Floor columns from this one on are wooden floors (type 5), below it ground (type 1).
constexpr int FIRST_WOODEN_FLOOR_COLUMN = 6;
constexpr int GROUND_TILE_TYPE = 1;
constexpr int WOODEN_FLOOR_TILE_TYPE = 5;

// Doubles as the mark for "no shadow map set", which isShadowed tests before it touches the map.
constexpr int NO_ROW_WIDTH = 0;

const char* const TILE_AMPLIFICATION_SCRIPT = "..\\Lua Scripts\\TileTypeAmp.lua";

// The whole file, or false after a read error.
bool readWholeFile(std::FILE* file, std::vector<unsigned char>& bytes)
{
    unsigned char chunk[65536];
    std::size_t got;
    // fread returns 0 both at the end of the file and on an error, so ferror has to tell them
    // apart after the loop. On failure the bytes read so far stay in the vector, and loadLevel
    // drops them.
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    return std::ferror(file) == 0;
}

void logDamagedLevel(const std::string& path, const std::string& problem)
{
    LOG_ERROR("level <" + path + "> is damaged: " + problem + "\n");
}

// The checked layout of a level file held in memory: where its records are
// and how many there are. Everything it describes lies inside the bytes.
struct LevelLayout {
    int width;
    int height;
    float tileSize;
    std::size_t tileCount;
    int entityCount;
    std::size_t entityOffset;
};

// Checks run in the order the fields depend on each other: each size is proved to fit before it is
// used to find the next field. A 2 x 2 level needs 12 + 4 * 76 + 4 = 320 bytes before its first
// entity record. On false the layout may be partly filled and must not be used.
bool checkLayout(const std::string& path, const std::vector<unsigned char>& bytes, LevelLayout& layout)
{
    const std::size_t size = bytes.size();
    if (size < HEADER_BYTES + COUNT_BYTES) {
        logDamagedLevel(path, "it ends within its header");
        return false;
    }
    layout.width = readInt32LE(&bytes[0]);
    layout.height = readInt32LE(&bytes[4]);
    layout.tileSize = readFloat32LE(&bytes[8]);
    if (layout.width <= 0 || layout.height <= 0) {
        logDamagedLevel(path, "its size " + std::to_string(layout.width) + " x " + std::to_string(layout.height) +
                                  " is not positive");
        return false;
    }
    // The tile size is the divisor in getTileAt and toGridCoordinate, so zero must not get
    // through.
    if (!std::isfinite(layout.tileSize) || layout.tileSize <= 0.0f) {
        logDamagedLevel(path, "its tile size is not a finite positive number");
        return false;
    }
    // Both factors are below 2^31, so the product fits 64 bits; it is compared
    // with what the file holds before anything is multiplied by a record size.
    const std::uint64_t tiles = std::uint64_t(layout.width) * std::uint64_t(layout.height);
    // The entity count's 4 bytes are set aside here, which keeps the read at countOffset inside
    // the file. The first size check keeps the subtraction from wrapping.
    const std::uint64_t roomForTiles = (size - HEADER_BYTES - COUNT_BYTES) / TileData::FILE_BYTES;
    if (tiles > roomForTiles) {
        logDamagedLevel(path, "its " + std::to_string(tiles) + " tile records run past the end of the file");
        return false;
    }
    layout.tileCount = std::size_t(tiles);
    const std::size_t countOffset = HEADER_BYTES + layout.tileCount * TileData::FILE_BYTES;
    layout.entityCount = readInt32LE(&bytes[countOffset]);
    layout.entityOffset = countOffset + COUNT_BYTES;
    // Must come before the cast to size_t below, which would turn a negative count into a huge
    // one.
    if (layout.entityCount < 0) {
        logDamagedLevel(path, "its entity count " + std::to_string(layout.entityCount) + " is negative");
        return false;
    }
    const std::size_t roomForEntities = (size - layout.entityOffset) / EntityData::FILE_BYTES;
    if (std::size_t(layout.entityCount) > roomForEntities) {
        logDamagedLevel(path, "its " + std::to_string(layout.entityCount) +
                                  " entity records run past the end of the file");
        return false;
    }
    return true;
}

void fillTile(Tile& tile, const TileData& data, const World& world)
{
    tile.roofHeight = data.roofHeight;
    tile.setFloorTexture(data.floorTexture);
    // Column 5 gives type 1 and column 6 gives type 5. The type has to be set before the next line
    // looks up its amplification.
    tile.setType(data.floorTexture < FIRST_WOODEN_FLOOR_COLUMN ? GROUND_TILE_TYPE : WOODEN_FLOOR_TILE_TYPE);
    tile.amplification = world.getAmplification(tile.getType());
    for (int side = 0; side < 4; ++side)
        tile.walls[side] = data.walls[side];
}

}  // namespace

World* World::getInstance()
{
    if (!instance)
        instance = new World();
    return instance;
}

void World::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

World::World()
{
    for (float& value : amplification)
        value = -1.0f;
    // The map is initialised from construction on, so releaseLevel and setShadowMap can free it
    // without asking whether one was captured.
    bitArrayInit(shadowMap, 1);
}

World::~World()
{
    releaseLevel();
    bitArrayFree(shadowMap);
}

void World::loadLevel(const std::string& path)
{
    std::FILE* file = std::fopen(resolveDataPath(path).c_str(), "rb");
    if (!file) {
        LOG_ERROR("level <" + path + "> not found!\n");
        return;
    }
    std::vector<unsigned char> bytes;
    const bool read = readWholeFile(file, bytes);
    std::fclose(file);
    if (!read) {
        LOG_ERROR("level <" + path + "> could not be read!\n");
        return;
    }
    LevelLayout layout;
    // Nothing of the world has changed up to here, so a rejected file leaves the present level
    // intact.
    if (!checkLayout(path, bytes, layout))
        return;

    // Sets the width and height used by the loops below and runs the amplification script, so
    // fillTile reads the table after the script has had its chance to set it.
    create(layout.width, layout.height, layout.tileSize);
    setNumFloorTextures(LEVEL_FLOOR_TEXTURES);
    setNumWallTextures(LEVEL_WALL_TEXTURES);
    setNumRoofTextures(LEVEL_ROOF_TEXTURES);

    // Records lie row by row, so x must be the inner loop although the grid is stored by column.
    // With width 3, tile (1, 2) is record 2 * 3 + 1 = 7, at byte 12 + 7 * 76 = 544.
    const unsigned char* record = &bytes[HEADER_BYTES];
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x, record += TileData::FILE_BYTES) {
            Tile* tile = getTile(x, y);
            if (tile)
                fillTile(*tile, TileData::decode(record), *this);
        }
    }

    std::vector<EntityData> entities;
    std::vector<EntityData> waypoints;
    record = &bytes[layout.entityOffset];
    for (int i = 0; i < layout.entityCount; ++i, record += EntityData::FILE_BYTES) {
        const EntityData data = EntityData::decode(record);
        (data.isWaypoint ? waypoints : entities).push_back(data);
    }
    // Owners first, so that every waypoint finds the entity it belongs to.
    EntityManager* manager = EntityManager::getInstance();
    manager->loadEntities(entities);
    manager->loadEntities(waypoints);
}

void World::create(int newWidth, int newHeight, float newTileSize)
{
    releaseLevel();
    width = newWidth;
    height = newHeight;
    tileSize = newTileSize;
    numFloorVertices = 0;
    numWallVertices = 0;
    firstWallVertex = 0;

    for (int x = 0; x < width; ++x) {
        grid.emplace_back();
        std::vector<Tile*>& column = grid.back();
        column.reserve(std::size_t(height > 0 ? height : 0));
        for (int y = 0; y < height; ++y)
            column.push_back(new Tile());
    }

    // Without a Lua state the table keeps its earlier values, or -1.0 if it was never set.
    if (luaState)
        lua_dofile(luaState, TILE_AMPLIFICATION_SCRIPT);
    // Comes after the size fields are set, because the tree is built for the new extent.
    EntityManager::getInstance()->createQuadTree();
}

void World::unload()
{
    releaseLevel();
    width = 0;
    height = 0;
    tileSize = 0.0f;
    numFloorTextures = 0;
}

void World::releaseLevel()
{
    // Goes first because the shadow meshes hang on the tiles deleted below.
    releaseShadowWorld();
    for (std::vector<Tile*>& column : grid) {
        for (Tile* tile : column)
            delete tile;
    }
    grid.clear();
    releaseGeometry();

    bitArrayFree(shadowMap);
    bitArrayInit(shadowMap, 1);
    shadowMapRowWidth = NO_ROW_WIDTH;
    shadowMapScaleX = 0.0f;
    shadowMapScaleZ = 0.0f;
}

void World::freeSurface(SDL_Surface** surface)
{
    if (!surface || !*surface)
        return;
    SDL_FreeSurface(*surface);
    *surface = nullptr;
}

Tile* World::getTileAt(float x, float z) const
{
    // The range is tested on the floats, before the cut to int. With tile size 2, x = -1 gives
    // -0.5, which int() would turn into column 0, but here it is off the grid.
    const float gridX = x / tileSize;
    const float gridZ = z / tileSize;
    // Written so that NaN fails both tests and infinity the upper one.
    const bool insideX = gridX >= 0.0f && gridX < float(width);
    const bool insideZ = gridZ >= 0.0f && gridZ < float(height);
    if (!insideX || !insideZ)
        return nullptr;
    return getTile(int(gridX), int(gridZ));
}

Tile* World::getTile(int x, int y) const
{
    if (x < 0 || x >= width || y < 0 || y >= height)
        return nullptr;
    return grid[std::size_t(x)][std::size_t(y)];
}

// Unlike getTileAt, this does not reject values just below zero: -0.5 of a tile gives 0. The
// result may also lie past the grid, so it still needs getTile's range test.
int World::toGridCoordinate(float v) const
{
    const float cell = v / tileSize;
    // The int range's bounds, which a float holds exactly.
    const bool fitsInt = cell > -2147483648.0f && cell < 2147483648.0f;
    return fitsInt ? int(cell) : -1;
}

void World::setAmplification(int tileType, float value)
{
    // As unsigned, a negative type becomes a very large number, so one comparison rejects both
    // ends of the range.
    if (unsigned(tileType) < unsigned(NUM_TILE_TYPES))
        amplification[tileType] = value;
}

float World::getAmplification(int tileType) const
{
    if (unsigned(tileType) < unsigned(NUM_TILE_TYPES))
        return amplification[tileType];
    return 0.0f;
}

// A shared boundary has a wall record on each of its tiles, and either one blocks. Stepping to a
// higher x enters through side 3 of the new tile and leaves through side 1 of the old. From (2, 2)
// to (3, 3) that means sides 3 and 0 of the new tile and sides 1 and 2 of the old; the two tiles
// beside the diagonal are not read.
bool World::stepIsObstructed(const Tile& from, const Tile& to, int px, int py, int x, int y)
{
    const TileWall* const t = to.walls;
    const TileWall* const p = from.walls;
    return (x > px && t[3].obstructs) || (x < px && t[1].obstructs) || (y > py && t[0].obstructs) ||
           (y < py && t[2].obstructs) || (x > px && p[1].obstructs) || (x < px && p[3].obstructs) ||
           (y > py && p[2].obstructs) || (y < py && p[0].obstructs);
}

// Walks the line with integer Bresenham steps, one tile along the longer axis each time, and tests
// every step taken. From (0, 0) to (4, 1), err starts at -2 and the walk visits (1, 0), (2, 1),
// (3, 1) and (4, 1). Equal ends take no step and give false.
bool World::isLineObstructed(int x0, int y0, int x1, int y1) const
{
    const Tile* previous = getTile(x0, y0);
    if (!previous || !getTile(x1, y1))
        return false;

    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const bool majorIsX = !(dx < dy);  // a tie keeps x
    const int dMajor = majorIsX ? dx : dy;
    const int dMinor = majorIsX ? dy : dx;
    const int stepMajor = (majorIsX ? x1 > x0 : y1 > y0) ? 1 : -1;
    const int stepMinor = (majorIsX ? y1 > y0 : x1 > x0) ? 1 : -1;

    int major = majorIsX ? x0 : y0;
    int minor = majorIsX ? y0 : x0;
    int px = x0;
    int py = y0;
    int err = 2 * dMinor - dMajor;
    for (int i = 0; i < dMajor; ++i) {
        // The minor step comes first, so a step with err >= 0 is diagonal.
        while (err >= 0) {
            // Runs at most once per step: dMinor is no larger than dMajor, so err stays below 2 *
            // dMajor and one subtraction makes it negative.
            minor += stepMinor;
            err -= 2 * dMajor;
        }
        major += stepMajor;
        err += 2 * dMinor;

        const int x = majorIsX ? major : minor;
        const int y = majorIsX ? minor : major;
        const Tile* tile = getTile(x, y);
        if (!tile)
            return false;
        if (stepIsObstructed(*previous, *tile, px, py, x, y))
            return true;
        previous = tile;
        px = x;
        py = y;
    }
    return false;
}

void World::setShadowMap(BitArray map, float scaleX, float scaleZ)
{
    bitArrayFree(shadowMap);
    shadowMap = map;
    shadowMapScaleX = scaleX;
    shadowMapScaleZ = scaleZ;
    const double rowWidth = std::round(double(width) * double(scaleX));
    // A NaN width fails both comparisons, so the cast to int sees only values it can hold. A width
    // that rounds to 0 also counts as no map.
    const bool usable = rowWidth >= 0.0 && rowWidth <= 2147483647.0;
    shadowMapRowWidth = usable ? int(rowWidth) : NO_ROW_WIDTH;
}

bool World::isShadowed(float x, float z) const
{
    if (shadowMapRowWidth == NO_ROW_WIDTH) {
        LOG_WARNING("world shadow map has not been computed!\n");
        return false;
    }
    const Tile* tile = getTileAt(x, z);
    if (!tile) {
        LOG_WARNING("OFF WORLD!\n");
        return false;
    }
    if (tile->roofHeight != 0)
        return true;
    // In double, so that no product of a large scale overflows an int; a NaN
    // scale fails the range test.
    const double row = std::trunc(double(z * shadowMapScaleZ));
    const double column = std::trunc(double(x * shadowMapScaleX));
    // Row and column are cut to whole numbers first, or a fraction of a row would shift the
    // column. With 64 bits per row, row 2 and column 5 give bit 2 * 64 + 5 = 133.
    const double bit = row * shadowMapRowWidth + column;
    if (!(bit >= 0.0 && bit < double(shadowMap.count))) {
        LOG_WARNING("OFF WORLD!\n");
        return false;
    }
    return bitArrayGet(shadowMap, std::uint32_t(bit));
}

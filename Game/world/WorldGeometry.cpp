// World's static geometry: the texture atlases, the floor and wall strips and
// the roof strip (world/World.h describes the layout the renderer reads).
#include "world/World.h"

#include "core/Log.h"
#include "core/MemManager.h"
#include "game/LoadScreen.h"
#include "graphics/Mipmaps.h"
#include "graphics/TextureManager.h"
#include "world/Tile.h"

#include <GL/gl.h>
#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

const char* const CONSTRUCT_MESSAGE = "Constructing World...";
const char* const FLOOR_KIND = "floor";
const char* const WALL_KIND = "wall";
const char* const ROOF_KIND = "roof";

constexpr float MAX_PROGRESS = 100.0f;

// The atlases keep the texture manager's layout: bytes R, G, B, A.
constexpr int ATLAS_BITS_PER_PIXEL = 32;
constexpr int ATLAS_BYTES_PER_PIXEL = 4;
constexpr Uint32 RED_MASK = 0x000000FF;
constexpr Uint32 GREEN_MASK = 0x0000FF00;
constexpr Uint32 BLUE_MASK = 0x00FF0000;
constexpr Uint32 ALPHA_MASK = 0xFF000000;
// The colour of a column whose image is missing: opaque, so that the surface
// is still seen, and plain, so that the gap is obvious.
constexpr Uint8 PLACEHOLDER_GREY = 128;
constexpr Uint8 OPAQUE = 255;

// Vertices of one wall in the wall strip, and of one roof shape in the roof
// strip with its lead-in and closing vertex, by the number of active walls
// on the tile (three or four walls have no roof shape).
constexpr int WALL_VERTICES = 6;
constexpr int ROOF_VERTICES_BY_WALLS[5] = {6, 8, 11, 0, 0};

// The largest array of the strips: its size in bytes is kept as an int, and
// it then fits a chunk of the guarded allocator too.
constexpr std::uint64_t MAX_STRIP_BYTES = 0x7FFFFFFFu;

const float FLOOR_NORMAL[3] = {0.0f, 1.0f, 0.0f};
const float NO_NORMAL[3] = {0.0f, 0.0f, 0.0f};

std::string atlasImageName(const char* kind, int index)
{
    return std::string("assets\\World Textures\\") + kind + std::to_string(index) + ".png";
}

// u of the left edge of `column` in an atlas of `columns`. A kind without
// columns has no atlas to address, and its coordinates stay 0.
float atlasU(float column, int columns)
{
    return columns > 0 ? column / float(columns) : 0.0f;
}

void put3(float* array, int index, float x, float y, float z)
{
    float* const p = array + 3 * index;
    p[0] = x;
    p[1] = y;
    p[2] = z;
}

void put3(float* array, int index, const float v[3])
{
    put3(array, index, v[0], v[1], v[2]);
}

void put2(float* array, int index, float u, float v)
{
    float* const p = array + 2 * index;
    p[0] = u;
    p[1] = v;
}

void normalize(float v[3])
{
    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    for (int i = 0; i < 3; ++i)
        v[i] /= length;
}

int countBits(int mask)
{
    int count = 0;
    for (; mask != 0; mask &= mask - 1)
        ++count;
    return count;
}

// Copies the picture into the atlas column that starts at x, row by row, cut
// to the column's width and the atlas's height. topRowFirst turns the
// picture upside down on the way, since the kept pictures lie bottom row
// first. Both surfaces have 4 bytes per pixel.
void pasteImage(SDL_Surface* atlas, int x, int columnWidth, SDL_Surface* image, bool topRowFirst)
{
    const int rows = image->h < atlas->h ? image->h : atlas->h;
    const int pixels = image->w < columnWidth ? image->w : columnWidth;
    SDL_LockSurface(image);
    const Uint8* const source = static_cast<const Uint8*>(image->pixels);
    Uint8* const target = static_cast<Uint8*>(atlas->pixels) + x * ATLAS_BYTES_PER_PIXEL;
    for (int row = 0; row < rows; ++row) {
        const int sourceRow = topRowFirst ? image->h - 1 - row : row;
        std::memcpy(target + row * atlas->pitch, source + sourceRow * image->pitch,
                    std::size_t(pixels) * ATLAS_BYTES_PER_PIXEL);
    }
    SDL_UnlockSurface(image);
}

// The mipmapped texture of an atlas, or 0 without one.
GLuint makeAtlasTexture(const SDL_Surface* atlas)
{
    if (!atlas)
        return 0;
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    buildMipmaps(atlas->w, atlas->h, atlas->pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void deleteTexture(GLuint& texture)
{
    if (texture != 0)
        glDeleteTextures(1, &texture);
    texture = 0;
}

// A zeroed array of count floats, which construct has checked to fit a
// chunk; null, with the allocator's line, when the heap is exhausted.
float* allocateZeroedFloats(std::uint64_t count)
{
    const std::size_t bytes = std::size_t(count) * sizeof(float);
    float* const array = static_cast<float*>(memAlloc(std::uint32_t(bytes)));
    if (array)
        std::memset(array, 0, bytes);
    return array;
}

// One wall of the wall strip: its corners a and b as offsets in tiles from
// the tile's lower corner, running from the lower to the higher coordinate
// along the edge, and the normals of its two faces. Sides 0 and 2, and 1 and
// 3, share their normals because their corners run the same way.
struct WallSide {
    int ax, az, bx, bz;
    float front[3];
    float back[3];
};
const WallSide WALL_SIDES[4] = {
    {0, 0, 1, 0, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}},
    {1, 0, 1, 1, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
    {0, 1, 1, 1, {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}},
    {0, 0, 0, 1, {1.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}},
};

// The normals of the roof shapes: up, the slope toward each side, halfway
// between each slope and up, the hip's corner and the peak beside it.
enum RoofNormal { UP, SLOPE0, SLOPE1, SLOPE2, SLOPE3, HALF0, HALF1, HALF2, HALF3, CORNER, PEAK, NUM_ROOF_NORMALS };

// A vertex of a roof shape: its position in tile fractions, at the eave or
// the ridge height, and its normal.
struct RoofPoint {
    float fx;
    bool atRidge;
    float fz;
    RoofNormal normal;
};
constexpr bool EAVE = false;
constexpr bool RIDGE = true;

struct RoofShape {
    int wallMask;
    int count;
    RoofPoint points[9];
};

// In strip order. A one-wall slope rises from the wall's edge to a ridge half
// a tile in; a hip runs from the corner where two walls meet to the tile's
// centre; whatever lies away from the walls is flat at the ridge height.
const RoofShape ROOF_SHAPES[] = {
    {0, 4, {{0.0f, RIDGE, 0.0f, UP}, {0.0f, RIDGE, 1.0f, UP}, {1.0f, RIDGE, 0.0f, UP}, {1.0f, RIDGE, 1.0f, UP}}},
    {1,
     6,
     {{0.0f, EAVE, 0.0f, SLOPE0},
      {1.0f, EAVE, 0.0f, SLOPE0},
      {0.0f, RIDGE, 0.5f, HALF0},
      {1.0f, RIDGE, 0.5f, HALF0},
      {0.0f, RIDGE, 1.0f, UP},
      {1.0f, RIDGE, 1.0f, UP}}},
    {2,
     6,
     {{1.0f, EAVE, 0.0f, SLOPE1},
      {1.0f, EAVE, 1.0f, SLOPE1},
      {0.5f, RIDGE, 0.0f, HALF1},
      {0.5f, RIDGE, 1.0f, HALF1},
      {0.0f, RIDGE, 0.0f, UP},
      {0.0f, RIDGE, 1.0f, UP}}},
    {4,
     6,
     {{0.0f, EAVE, 1.0f, SLOPE2},
      {1.0f, EAVE, 1.0f, SLOPE2},
      {0.0f, RIDGE, 0.5f, HALF2},
      {1.0f, RIDGE, 0.5f, HALF2},
      {0.0f, RIDGE, 0.0f, UP},
      {1.0f, RIDGE, 0.0f, UP}}},
    {8,
     6,
     {{0.0f, EAVE, 0.0f, SLOPE3},
      {0.0f, EAVE, 1.0f, SLOPE3},
      {0.5f, RIDGE, 0.0f, HALF3},
      {0.5f, RIDGE, 1.0f, HALF3},
      {1.0f, RIDGE, 0.0f, UP},
      {1.0f, RIDGE, 1.0f, UP}}},
    {3,
     9,
     {{0.0f, EAVE, 0.0f, SLOPE0},
      {0.0f, RIDGE, 0.5f, HALF0},
      {1.0f, EAVE, 0.0f, CORNER},
      {0.5f, RIDGE, 0.5f, PEAK},
      {1.0f, EAVE, 1.0f, SLOPE1},
      {0.5f, RIDGE, 1.0f, HALF1},
      {0.0f, RIDGE, 1.0f, UP},
      {0.5f, RIDGE, 0.5f, PEAK},
      {0.0f, RIDGE, 0.5f, HALF0}}},
    {6,
     9,
     {{1.0f, EAVE, 0.0f, SLOPE1},
      {0.5f, RIDGE, 0.0f, HALF1},
      {1.0f, EAVE, 1.0f, CORNER},
      {0.5f, RIDGE, 0.5f, PEAK},
      {0.0f, EAVE, 1.0f, SLOPE2},
      {0.0f, RIDGE, 0.5f, HALF2},
      {0.0f, RIDGE, 0.0f, UP},
      {0.5f, RIDGE, 0.5f, PEAK},
      {0.5f, RIDGE, 0.0f, HALF1}}},
    {9,
     9,
     {{0.0f, EAVE, 1.0f, SLOPE3},
      {0.5f, RIDGE, 1.0f, HALF3},
      {0.0f, EAVE, 0.0f, CORNER},
      {0.5f, RIDGE, 0.5f, PEAK},
      {1.0f, EAVE, 0.0f, SLOPE0},
      {1.0f, RIDGE, 0.5f, HALF0},
      {1.0f, RIDGE, 1.0f, UP},
      {0.5f, RIDGE, 0.5f, PEAK},
      {0.5f, RIDGE, 1.0f, HALF3}}},
    {12,
     9,
     {{1.0f, EAVE, 1.0f, SLOPE2},
      {1.0f, RIDGE, 0.5f, HALF2},
      {0.0f, EAVE, 1.0f, CORNER},
      {0.5f, RIDGE, 0.5f, PEAK},
      {0.0f, EAVE, 0.0f, SLOPE3},
      {0.5f, RIDGE, 0.0f, HALF3},
      {1.0f, RIDGE, 0.0f, UP},
      {0.5f, RIDGE, 0.5f, PEAK},
      {1.0f, RIDGE, 0.5f, HALF2}}},
};

const RoofShape* findRoofShape(int wallMask)
{
    for (const RoofShape& shape : ROOF_SHAPES) {
        if (shape.wallMask == wallMask)
            return &shape;
    }
    return nullptr;
}

// The normals of one roof shape. The corner normal points from the peak (the
// tile's centre at the ridge height) out over the corner vertex, with the
// rise from eave to ridge as its height; the peak's lies between it and up.
void computeRoofNormals(float normals[NUM_ROOF_NORMALS][3], const RoofShape& shape, float tileSize,
                        float eaveHeight, float ridgeHeight)
{
    const float k = std::sqrt(2.0f) / 2.0f;
    const float slopes[4][3] = {{0.0f, k, -k}, {k, k, 0.0f}, {0.0f, k, k}, {-k, k, 0.0f}};
    std::memcpy(normals[UP], FLOOR_NORMAL, sizeof normals[UP]);
    for (int side = 0; side < 4; ++side) {
        for (int i = 0; i < 3; ++i) {
            normals[SLOPE0 + side][i] = slopes[side][i];
            normals[HALF0 + side][i] = (slopes[side][i] + normals[UP][i]) / 2.0f;
        }
    }
    std::memcpy(normals[CORNER], NO_NORMAL, sizeof normals[CORNER]);
    for (int i = 0; i < shape.count; ++i) {
        const RoofPoint& p = shape.points[i];
        if (p.normal != CORNER)
            continue;
        const float half = 0.5f * tileSize;
        normals[CORNER][0] = p.fx * tileSize - half;
        normals[CORNER][1] = ridgeHeight - eaveHeight;
        normals[CORNER][2] = p.fz * tileSize - half;
        normalize(normals[CORNER]);
    }
    for (int i = 0; i < 3; ++i)
        normals[PEAK][i] = normals[CORNER][i] + normals[UP][i];
    normalize(normals[PEAK]);
}

}  // namespace

void World::construct()
{
    releaseGeometry();
    if (isEmptyForBuilding("geometry"))
        return;

    loadFloorTextures();
    createFloorTexture();
    loadWallTextures();
    createWallTexture();
    loadRoofTextures();
    createRoofTexture();

    std::uint64_t wallCount = 0;
    std::uint64_t roofCount = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tile& tile = *getTile(x, y);
            const int walls = countBits(tile.activeWallMask());
            wallCount += std::uint64_t(WALL_VERTICES) * walls;
            if (tile.roofHeight != 0)
                roofCount += ROOF_VERTICES_BY_WALLS[walls];
        }
    }
    const std::uint64_t floorCount = (4 * std::uint64_t(width) + 6) * std::uint64_t(height) - 1;
    // Every count is checked against the largest array it sizes, 3 floats
    // per vertex, before it is stored as an int.
    const std::uint64_t stripVertices = floorCount + wallCount > roofCount ? floorCount + wallCount : roofCount;
    if (3 * sizeof(float) * stripVertices > MAX_STRIP_BYTES) {
        LOG_ERROR("the level is too large to build its geometry\n");
        return;
    }
    numFloorVertices = int(floorCount);
    numWallVertices = int(wallCount);
    firstWallVertex = numFloorVertices;
    vertexArrayBytes = int(3 * sizeof(float) * (floorCount + wallCount));
    setNumRoofVertices(int(roofCount));
    if (!allocateGeometry())
        return;

    buildFloorStrip();
    buildWallStrip();
    buildRoofStrip();
}

bool World::isEmptyForBuilding(const char* what) const
{
    if (width > 0 && height > 0)
        return false;
    LOG_WARNING(std::string("no level is loaded: the world builds no ") + what + "\n");
    return true;
}

void World::loadFloorTextures()
{
    freeSurface(&floorAtlas);
    floorAtlas = buildAtlas(FLOOR_KIND, numFloorTextures, false);
}

void World::loadWallTextures()
{
    freeSurface(&wallAtlas);
    wallAtlas = buildAtlas(WALL_KIND, numWallTextures, false);
}

void World::loadRoofTextures()
{
    freeSurface(&roofAtlas);
    roofAtlas = buildAtlas(ROOF_KIND, numRoofTextures, true);
}

void World::createFloorTexture()
{
    deleteTexture(floorAtlasTexture);
    floorAtlasTexture = makeAtlasTexture(floorAtlas);
}

void World::createWallTexture()
{
    deleteTexture(wallAtlasTexture);
    wallAtlasTexture = makeAtlasTexture(wallAtlas);
}

void World::createRoofTexture()
{
    deleteTexture(roofAtlasTexture);
    roofAtlasTexture = makeAtlasTexture(roofAtlas);
}

SDL_Surface* World::buildAtlas(const char* kind, int columns, bool topRowFirst)
{
    const std::string untextured = std::string(": ") + kind + "s are drawn untextured\n";
    if (columns <= 0) {
        LOG_WARNING(std::string("the ") + kind + " atlas has no columns" + untextured);
        return nullptr;
    }
    TextureManager* textures = TextureManager::getInstance();
    std::vector<SDL_Surface*> images(std::size_t(columns), nullptr);
    for (int i = 0; i < columns; ++i) {
        const std::string name = atlasImageName(kind, i);
        textures->loadTextureOnce(name);
        images[std::size_t(i)] = textures->getSurface(name);
    }

    // The last image sizes every column; when it is missing, the nearest one
    // before it does.
    const SDL_Surface* sizing = nullptr;
    for (int i = columns - 1; i >= 0 && !sizing; --i)
        sizing = images[std::size_t(i)];
    if (!sizing) {
        LOG_WARNING(std::string("no ") + kind + " atlas image could be loaded" + untextured);
        return nullptr;
    }
    const int columnWidth = sizing->w;
    const int rows = sizing->h;
    const std::uint64_t rowBytes = std::uint64_t(columns) * std::uint64_t(columnWidth) * ATLAS_BYTES_PER_PIXEL;
    SDL_Surface* atlas = nullptr;
    // SDL keeps a surface's pitch in 16 bits: a wider atlas cannot be made.
    if (rowBytes <= 0xFFFFu)
        atlas = SDL_CreateRGBSurface(SDL_SWSURFACE, columns * columnWidth, rows, ATLAS_BITS_PER_PIXEL, RED_MASK,
                                     GREEN_MASK, BLUE_MASK, ALPHA_MASK);
    if (!atlas) {
        LOG_ERROR(std::string("the ") + kind + " atlas of " + std::to_string(columns) + " images of " +
                  std::to_string(columnWidth) + " x " + std::to_string(rows) + " pixels cannot be made" +
                  untextured);
        return nullptr;
    }

    SDL_FillRect(atlas, nullptr, SDL_MapRGBA(atlas->format, PLACEHOLDER_GREY, PLACEHOLDER_GREY, PLACEHOLDER_GREY, OPAQUE));
    SDL_LockSurface(atlas);
    for (int i = 0; i < columns; ++i) {
        const std::string name = atlasImageName(kind, i);
        SDL_Surface* image = images[std::size_t(i)];
        if (!image) {
            LOG_WARNING("atlas image [" + name + "] is missing: its column stays plain grey\n");
            continue;
        }
        if (image->w != columnWidth || image->h != rows)
            LOG_WARNING("atlas image [" + name + "] is " + std::to_string(image->w) + " x " +
                        std::to_string(image->h) + " pixels, not " + std::to_string(columnWidth) + " x " +
                        std::to_string(rows) + ": it is cut or padded to its column\n");
        pasteImage(atlas, i * columnWidth, columnWidth, image, topRowFirst);
    }
    SDL_UnlockSurface(atlas);
    return atlas;
}

bool World::allocateGeometry()
{
    const std::uint64_t vertexCount = std::uint64_t(numFloorVertices) + std::uint64_t(numWallVertices);
    const struct {
        float** array;
        std::uint64_t floats;
    } arrays[] = {
        {&vertices, 3 * vertexCount},
        {&floorNormals, 3 * std::uint64_t(numFloorVertices)},
        {&floorTexCoords, 2 * std::uint64_t(numFloorVertices)},
        {&wallNormals, 3 * std::uint64_t(numWallVertices)},
        {&wallBackNormals, 3 * std::uint64_t(numWallVertices)},
        {&wallTexCoords, 2 * std::uint64_t(numWallVertices)},
        {&roofVertices, 3 * std::uint64_t(numRoofVertices)},
        {&roofNormals, 3 * std::uint64_t(numRoofVertices)},
        {&roofTexCoords, 2 * std::uint64_t(numRoofVertices)},
    };
    for (const auto& a : arrays) {
        *a.array = allocateZeroedFloats(a.floats);
        if (!*a.array) {
            releaseGeometry();
            return false;
        }
    }
    return true;
}

void World::buildFloorStrip()
{
    const float s = tileSize;
    const int columns = numFloorTextures;
    LoadScreen::getInstance()->progress = 0.0f;
    int v = 0;
    // Emits one floor vertex at (x, 0, z) and returns its index.
    const auto emit = [&](float x, float z) {
        put3(vertices, v, x, 0.0f, z);
        put3(floorNormals, v, FLOOR_NORMAL);
        return v++;
    };
    for (int y = 0; y < height; ++y) {
        advanceLoadScreen(height, CONSTRUCT_MESSAGE);
        const float lowZ = float(y) * s;
        const float highZ = float(y + 1) * s;
        if (y > 0)
            emit(0.0f, lowZ);
        // Each grid line doubles its two vertices: the first pair ends the
        // tile to its left, the second starts the tile to its right, so the
        // texture column changes across a zero-area triangle.
        for (int x = 0; x <= width; ++x) {
            const float lineX = float(x) * s;
            const int left = emit(lineX, lowZ);
            emit(lineX, highZ);
            const int right = emit(lineX, lowZ);
            emit(lineX, highZ);
            // The column comes from the level file as any int: its right
            // edge is taken as a float, where the largest column has one.
            if (x > 0) {
                const float u = atlasU(float(getTile(x - 1, y)->getFloorTexture()) + 1.0f, columns);
                put2(floorTexCoords, left, u, 1.0f);
                put2(floorTexCoords, left + 1, u, 0.0f);
            }
            if (x < width) {
                const float u = atlasU(float(getTile(x, y)->getFloorTexture()), columns);
                put2(floorTexCoords, right, u, 1.0f);
                put2(floorTexCoords, right + 1, u, 0.0f);
            }
        }
        emit(float(width) * s, highZ);
    }
}

void World::buildWallStrip()
{
    const float s = tileSize;
    const int columns = numWallTextures;
    float* const wallVertices = vertices + 3 * firstWallVertex;
    int v = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tile& tile = *getTile(x, y);
            for (int side = 0; side < 4; ++side) {
                if (!tile.walls[side].active)
                    continue;
                const WallSide& w = WALL_SIDES[side];
                const float ax = float(x + w.ax) * s;
                const float az = float(y + w.az) * s;
                const float bx = float(x + w.bx) * s;
                const float bz = float(y + w.bz) * s;
                const float top = tile.walls[side].height;
                const float left = atlasU(float(tile.walls[side].texture), columns);
                const float right = left + atlasU(1.0f, columns);
                // The first and the last vertex repeat their neighbours and
                // carry no texture: they join the walls with zero-area
                // triangles. The last has no normals either.
                put3(wallVertices, v, ax, 0.0f, az);
                put3(wallVertices, v + 1, ax, 0.0f, az);
                put3(wallVertices, v + 2, bx, 0.0f, bz);
                put3(wallVertices, v + 3, ax, top, az);
                put3(wallVertices, v + 4, bx, top, bz);
                put3(wallVertices, v + 5, bx, top, bz);
                put2(wallTexCoords, v + 1, left, 0.0f);
                put2(wallTexCoords, v + 2, right, 0.0f);
                put2(wallTexCoords, v + 3, left, 1.0f);
                put2(wallTexCoords, v + 4, right, 1.0f);
                for (int i = 0; i < WALL_VERTICES - 1; ++i) {
                    put3(wallNormals, v + i, w.front);
                    put3(wallBackNormals, v + i, w.back);
                }
                v += WALL_VERTICES;
            }
        }
    }
}

void World::buildRoofStrip()
{
    roofVertexCursor = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Tile& tile = *getTile(x, y);
            if (tile.roofHeight == 0)
                continue;
            const float eave = float(tile.roofHeight);
            addRoof(tile.activeWallMask(), eave, eave + ROOF_RIDGE_RISE, x, y, tile);
        }
    }
}

void World::addRoof(int wallMask, float eaveHeight, float ridgeHeight, int x, int y, const Tile& tile)
{
    const RoofShape* shape = findRoofShape(wallMask);
    if (!shape)
        return;
    const int count = shape->count + 2;
    if (!roofVertices || roofVertexCursor < 0 || count > numRoofVertices - roofVertexCursor) {
        LOG_ERROR("the roof strip has no room for the roof of tile (" + std::to_string(x) + ", " + std::to_string(y) +
                  ")\n");
        return;
    }
    float normals[NUM_ROOF_NORMALS][3];
    computeRoofNormals(normals, *shape, tileSize, eaveHeight, ridgeHeight);

    const float s = tileSize;
    const int column = tile.getRoofTexture();
    const int columns = numRoofTextures;
    // The roof picture is laid on from above, one atlas column per tile.
    const auto emit = [&](const RoofPoint& p, const float normal[3]) {
        const int v = roofVertexCursor++;
        put3(roofVertices, v, float(x) * s + p.fx * s, p.atRidge ? ridgeHeight : eaveHeight, float(y) * s + p.fz * s);
        put2(roofTexCoords, v, atlasU(float(column) + p.fx, columns), 1.0f - p.fz);
        put3(roofNormals, v, normal);
    };
    // The doubled first and last vertex join this roof to its neighbours in
    // the strip with zero-area triangles; the closing one has no normal.
    const RoofPoint& first = shape->points[0];
    const RoofPoint& last = shape->points[shape->count - 1];
    emit(first, normals[first.normal]);
    for (int i = 0; i < shape->count; ++i)
        emit(shape->points[i], normals[shape->points[i].normal]);
    emit(last, NO_NORMAL);
}

void World::advanceLoadScreen(int steps, const char* message)
{
    // Each step adds 100 / (steps - 1): the bar is full one step early, and
    // the page holds the last step at 100. A single step would divide by
    // zero; it fills the bar at once, as the page's clamp would.
    const float step = steps > 1 ? MAX_PROGRESS / float(steps - 1) : MAX_PROGRESS;
    LoadScreen::getInstance()->update(step, message);
}

void World::releaseGeometry()
{
    for (float** array : {&vertices, &floorTexCoords, &wallTexCoords, &floorNormals, &wallNormals, &wallBackNormals,
                          &roofVertices, &roofTexCoords, &roofNormals}) {
        memFree(*array);
        *array = nullptr;
    }
    freeSurface(&floorAtlas);
    freeSurface(&wallAtlas);
    freeSurface(&roofAtlas);
    // Textures exist only once a level was constructed, so a world that
    // never had a GL context never reaches these calls.
    deleteTexture(floorAtlasTexture);
    deleteTexture(wallAtlasTexture);
    deleteTexture(roofAtlasTexture);
    numFloorVertices = 0;
    numWallVertices = 0;
    numRoofVertices = 0;
    firstWallVertex = 0;
    roofVertexCursor = 0;
    vertexArrayBytes = 0;
}

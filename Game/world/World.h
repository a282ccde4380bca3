#ifndef KAVREL_WORLD_WORLD_H
#define KAVREL_WORLD_WORLD_H

/*
  World owns one level at a time: the grid of tiles, the static geometry and
  shadow world built from it, the captured shadow map and the table of sound
  amplification by tile type.

  A level goes: empty (after construction or unload: no tiles, every position
  query finds nothing) -> created (create: default tiles) -> loaded
  (loadLevel: tiles filled from the level file, entities created by their init
  scripts) -> constructed (geometry, shadow world, setShadowMap) -> empty
  again (unload). Everything a level holds is released by unload, by create
  over a level that is still held, and by the destructor.

  Coordinates: tile (x, y) covers world x from x * tileSize to
  (x + 1) * tileSize and world z from y * tileSize to (y + 1) * tileSize;
  world y is up.

  The level file is little-endian, with no magic number or version:
      int32 width, int32 height, float32 tileSize,
      width * height tile records of 76 bytes (tile (x, y) at y * width + x),
      int32 count, count entity records of 156 bytes.
  (world/TileData.h and world/EntityData.h hold the records.)

  Static geometry (construct), drawn by the renderer without further work:
  one GL_TRIANGLE_STRIP for the whole floor, one for every wall and one for
  every roof, each with parallel normal and texture-coordinate arrays, over
  three texture atlases: the floor, wall and roof images pasted side by side,
  image i in column i, so that column c of n spans u from c / n to
  (c + 1) / n. The strips join tiles and walls with zero-area triangles.
  `vertices` holds the floor strip followed by the wall strip (xyz floats);
  the roof strip has arrays of its own.

  Shadow world (constructShadowWorld): every active wall and every roof
  becomes a closed ShadowMesh in its tile; the silhouette edges of each mesh
  as seen from the level's one fixed light are pushed away from it into
  quads, and all quads are compiled into one display list, which draws them
  as GL_QUADS from the vertex array.

  Both run once per level, after loadLevel, with a GL context current; both
  set the load screen's progress to 0 and advance it in equal steps to 100.
  On a world of width or height 0 they build nothing, with a warning.
*/

#include "core/BitArray.h"
#include "core/Object.h"

#include <GL/gl.h>

#include <string>
#include <vector>

struct SDL_Surface;
struct ShadowMesh;
class Tile;

// One extruded shadow quad: four xyz corners in drawing order.
struct ShadowQuad {
    float corners[4][3];
};

class World : public Object {
public:
    // The one instance, created on the first call.
    static World* getInstance();
    // Deletes the instance with everything it holds; the next getInstance
    // creates a fresh one.
    static void destroyInstance();

    // Reads a level file: sizes the grid with create, fills every tile,
    // then has the entity manager load the entity records and after them the
    // waypoint records, each group in file order. A file that cannot be
    // opened logs "level <path> not found!"; a damaged one (a size that is
    // not positive or does not fit the file, a tile size that is not finite
    // and positive, records past the end of the file, a short read) logs
    // what is wrong. Either way nothing of the file is used and the world
    // keeps its present state.
    void loadLevel(const std::string& path);
    // Releases the level held, if any, then makes a grid of width columns of
    // height default tiles, runs "TileTypeAmp.lua" from the scripts folder
    // and has the entity manager rebuild its quadtree for the new extent.
    void create(int newWidth, int newHeight, float newTileSize);
    // Releases everything of the current level; the world is empty again.
    // The amplification table and the wall and roof atlas column counts stay.
    void unload();
    // Frees the surface if *surface is set, and clears the pointer.
    static void freeSurface(SDL_Surface** surface);

    void setNumFloorTextures(int count) { numFloorTextures = count; }
    void setNumWallTextures(int count) { numWallTextures = count; }
    void setNumRoofTextures(int count) { numRoofTextures = count; }
    int getNumFloorTextures() const { return numFloorTextures; }
    int getNumWallTextures() const { return numWallTextures; }
    int getNumRoofTextures() const { return numRoofTextures; }

    // The tile under world point (x, z), or null off the grid. A coordinate
    // that is NaN or infinite is off the grid.
    Tile* getTileAt(float x, float z) const;
    // The tile at grid position (x, y), or null outside 0..width-1, 0..height-1.
    Tile* getTile(int x, int y) const;
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    float getTileSize() const { return tileSize; }

    // Stores the amplification of a tile type from 0 to 9; other types are
    // ignored. "TileTypeAmp.lua" sets the table at every level creation.
    void setAmplification(int tileType, float value);
    // The table's value for types 0 to 9 (-1.0 until set), else 0.0.
    float getAmplification(int tileType) const;

    // Whether the straight line between tiles (x0, y0) and (x1, y1) crosses a
    // boundary that an obstructing wall closes (on either of its two tiles).
    // Only the obstructs flags count. False when either end is off the grid.
    bool isLineObstructed(int x0, int y0, int x1, int y1) const;

    // Takes over the captured shadow map (the caller forgets its record) and
    // frees the previous one; the scales are map pixels per world unit.
    void setShadowMap(BitArray map, float scaleX, float scaleZ);
    // Whether the world point lies in shadow: a roofed tile always does,
    // otherwise the map's bit decides. Before any map is set, off the grid
    // and off the map it logs a warning and answers false.
    bool isShadowed(float x, float z) const;

    // The column of the grid that world coordinate v falls in, cut toward
    // zero like int(v / tileSize); -1 for a value that is NaN, infinite or
    // beyond the range of int. Callers that turn a world position into a
    // grid position use it, so that no such value reaches the grid.
    int toGridCoordinate(float v) const;

    // Builds the level's atlases, their textures and the three strips from
    // the grid; called once per level between loadLevel and
    // constructShadowWorld. Whatever an earlier call built is released first.
    // A kind with no atlas columns, or whose images are all missing, logs a
    // line and gets no atlas (texture 0); without columns its u coordinates
    // stay 0. A missing image leaves its column plain grey, with a log line.
    void construct();
    // Each builds one atlas surface from "assets\World Textures\floor<i>.png",
    // "wall<i>.png" or "roof<i>.png" (i from 0 to the kind's column count - 1)
    // through the texture manager. Floor and wall images are pasted as the
    // manager keeps them, bottom row first; roof images top row first.
    void loadFloorTextures();
    void loadWallTextures();
    void loadRoofTextures();
    // Each makes the mipmapped GL texture of one atlas (trilinear
    // minification, linear magnification); 0 when the atlas is absent.
    void createFloorTexture();
    void createWallTexture();
    void createRoofTexture();
    // Appends the roof of tile (x, y) to the roof strip, its shape chosen by
    // the wall mask (bit i for an active wall on side i): flat without walls,
    // a slope from one wall up to a ridge half a tile in, a hip over a corner
    // of two adjacent walls. Two opposite walls or three and more give no
    // roof. The eaves lie at eaveHeight, the ridge and flat parts at
    // ridgeHeight. Writes nothing, with a log line, when the strip has no
    // room left for the shape.
    void addRoof(int wallMask, float eaveHeight, float ridgeHeight, int x, int y, const Tile& tile);

    // The arrays and counts the renderer draws; null and 0 until construct.
    const float* getVertexArray() const { return vertices; }
    const float* getWallVertexArray() const { return vertices ? vertices + 3 * firstWallVertex : nullptr; }
    const float* getFloorNormalArray() const { return floorNormals; }
    const float* getFloorTexCoordArray() const { return floorTexCoords; }
    const float* getWallNormalArray() const { return wallNormals; }
    const float* getWallBackNormalArray() const { return wallBackNormals; }
    const float* getWallTexCoordArray() const { return wallTexCoords; }
    const float* getRoofVertexArray() const { return roofVertices; }
    const float* getRoofTexCoordArray() const { return roofTexCoords; }
    const float* getRoofNormalArray() const { return roofNormals; }
    int getNumFloorVertices() const { return numFloorVertices; }
    int getNumWallVertices() const { return numWallVertices; }
    int getNumRoofVertices() const { return numRoofVertices; }
    int getFirstWallVertex() const { return firstWallVertex; }
    GLuint getFloorTexture() const { return floorAtlasTexture; }
    GLuint getWallTexture() const { return wallAtlasTexture; }
    GLuint getRoofTexture() const { return roofAtlasTexture; }
    void setNumRoofVertices(int count) { numRoofVertices = count; }

    // Builds every tile's shadow meshes and the shadow volumes cast from the
    // light (world coordinates); called once per level after construct.
    // Whatever an earlier call built is released first.
    void constructShadowWorld(const float light[3]);
    // Adds one closed mesh per active wall of the tile to its wallMeshes and,
    // for a roofed tile, the roof's mesh to its roofMeshes.
    void buildTileMeshes(Tile& tile, int x, int y);
    // Adds the closed mesh of the tile's roof, shaped by its walls as the
    // drawn roof is, to its roofMeshes. Two opposite walls give none; three
    // or four log "ERROR IN LEVEL FILE: A tile can have at most 2 active
    // walls!" and give none.
    void buildRoofShadowMesh(Tile& tile, int x, int y, float ridgeHeight);
    // Extrudes every tile's meshes (length 20) into shadowQuads and compiles
    // the display list that draws them. Quads whose far corners both pass
    // below floorHeight end there; minus infinity keeps them whole.
    void buildShadowVolumes(const float light[3], float floorHeight);
    // Where shadow volumes may end, just below the floor: everything that
    // receives a shadow stands at or above height 0, so the volumes' parts
    // below this height change no visible stencil count and only cost fill.
    static constexpr float SHADOW_VOLUME_FLOOR = -0.05f;
    // Appends to quads the silhouette quads of every mesh of the list: each
    // edge between a triangle that faces the light and one that does not,
    // with its two ends and the ends pushed length units away from the light,
    // wound to match the lit side. An edge with one triangle logs "World is
    // not closed." and adds nothing.
    static void extrudeShadowVolume(const std::vector<ShadowMesh*>& meshes, std::vector<ShadowQuad>& quads,
                                    const float light[3], float length);

    // The compiled static shadow (0 until constructShadowWorld) and the quads
    // it draws, four xyz corners each.
    GLuint getShadowDisplayList() const { return shadowDisplayList; }
    const float* getShadowQuads() const { return shadowQuads; }
    int getNumShadowQuads() const { return numShadowQuads; }

private:
    World();
    ~World() override;

    // Frees the tiles, the arrays, the surfaces, the GL objects, the shadow
    // quads and the shadow map of the current level and forgets them; the
    // shadow map starts again as one byte with no row width.
    void releaseLevel();
    // Whether the walls of the boundary stepped across from tile `from` at
    // (px, py) to tile `to` at (x, y) obstruct; a diagonal step tests both
    // boundaries of both tiles.
    static bool stepIsObstructed(const Tile& from, const Tile& to, int px, int py, int x, int y);

    // Frees the arrays, atlases and atlas textures and zeroes the strip
    // counts.
    void releaseGeometry();
    // Frees every tile's shadow meshes, then the shadow volumes.
    void releaseShadowWorld();
    // Frees the shadow quads and the display list.
    void releaseShadowVolumes();
    // Whether the grid has no tile to build from; logs what is not built.
    bool isEmptyForBuilding(const char* what) const;
    // Builds the atlas of one kind; null, with a log line, when it has no
    // columns or none of its images loads.
    static SDL_Surface* buildAtlas(const char* kind, int columns, bool topRowFirst);
    // Allocates the strips' zeroed arrays for the counts already set; false,
    // with nothing kept, when they do not fit.
    bool allocateGeometry();
    void buildFloorStrip();
    void buildWallStrip();
    void buildRoofStrip();
    // Advances the load screen by one of `steps` equal steps, 100 / (steps - 1)
    // each, with the message.
    static void advanceLoadScreen(int steps, const char* message);

    static World* instance;

    static constexpr int NUM_TILE_TYPES = 10;
    // A roof's ridge and flat parts stand this far (world units) above its
    // eaves, which lie at the tile's roof height.
    static constexpr float ROOF_RIDGE_RISE = 0.7f;

    int numFloorTextures = 0;
    int numWallTextures = 0;
    int numRoofTextures = 0;
    GLuint wallAtlasTexture = 0;
    GLuint floorAtlasTexture = 0;
    GLuint roofAtlasTexture = 0;
    int numFloorVertices = 0;
    int numWallVertices = 0;
    int numRoofVertices = 0;
    int firstWallVertex = 0;
    int roofVertexCursor = 0;
    int vertexArrayBytes = 0;
    float amplification[NUM_TILE_TYPES];
    float* vertices = nullptr;
    float* floorTexCoords = nullptr;
    float* wallTexCoords = nullptr;
    float* floorNormals = nullptr;
    float* wallNormals = nullptr;
    float* wallBackNormals = nullptr;
    float* roofVertices = nullptr;
    float* roofTexCoords = nullptr;
    float* roofNormals = nullptr;
    std::vector<std::vector<Tile*>> grid;  // grid[x][y]; the world owns the tiles
    SDL_Surface* floorAtlas = nullptr;
    SDL_Surface* wallAtlas = nullptr;
    SDL_Surface* roofAtlas = nullptr;
    int width = 0;
    int height = 0;
    float tileSize = 0.0f;
    float* shadowQuads = nullptr;  // four xyz corners per quad
    int numShadowQuads = 0;
    GLuint shadowDisplayList = 0;
    BitArray shadowMap;
    int shadowMapRowWidth = 0;  // bits per map row; 0 while no map is set
    float shadowMapScaleX = 0.0f;
    float shadowMapScaleZ = 0.0f;
};

#endif

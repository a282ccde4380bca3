// The levels of the run tree, loaded as the game loads them: World::loadLevel
// from the game's working directory, with the run tree's scripts in the
// "Lua Scripts" folder beside it and the run tree's assets, then built into
// geometry and a shadow world under the game's light. What is checked is what
// makes the farm playable: a closed farm whose buildings can be entered and
// roofed, patrols that stay on open ground, and cows and props that come to
// life with their models.
#include "LevelFile.h"

#include "entities/CollidableEntity.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/Redneck.h"
#include "entities/RenderableEntity.h"
#include "entities/Weapon.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "game/LoadScreen.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"
#include "graphics/TextureManager.h"
#include "platform/DataPath.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/EntityData.h"
#include "world/PathFinder.h"
#include "world/Tile.h"
#include "world/World.h"

#include "support/TestTree.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The folder is spelled assets here while the fixture links it as Assets, and the separators are
// backslashes, so the file is found only through a lookup that ignores case and turns the
// separators.
const char* const kFarm = "assets\\maps\\level02.lvl";
const char* const kShadowTest = "assets\\maps\\TEST_shadow01.lvl";
const float kLight[3] = {50.0f, 100.0f, 75.0f};

// The init scripts of the alien and the rednecks come with the actors. Until
// the run tree has them, a stand-in of the same name creates an entity of the
// record's type, so that the level loads record by record as it will then.
const std::pair<const char*, const char*> kActorScripts[] = {
    {"Alien_init.lua", "ALIEN"},
    {"Redneck_init.lua", "REDNECK"},
};

// A null from getenv is replaced before it reaches std::string, which may not be constructed from
// a null pointer.
std::string runDir()
{
    const char* dir = std::getenv("KAVREL_RUN_DIR");
    return dir ? dir : "";
}

// Counts the active flag, which decides what is built. Whether a wall stops movement is the
// separate obstructs flag, which reachableFrom reads.
int activeWalls(const Tile& tile)
{
    int count = 0;
    for (int side = 0; side < 4; ++side)
        count += tile.walls[side].active ? 1 : 0;
    return count;
}

// Grid steps to the four neighbours, with the side of the tile left and the
// side of the tile entered that close the boundary between them.
struct Step {
    // The two sides of a step face each other, so they differ by 2: leaving by side 1 means
    // entering the neighbour by side 3.
    int dx, dy, fromSide, toSide;
};
// The table fixes the meaning of the side numbers: 0 lies towards smaller y, 1 towards larger x, 2
// towards larger y and 3 towards smaller x. The wall tests of the farm's outer edge depend on the
// same numbering.
const Step kSteps[] = {{0, -1, 0, 2}, {1, 0, 1, 3}, {0, 1, 2, 0}, {-1, 0, 3, 1}};

// Gives each test its own temporary game folder and freshly made singletons, so that a level or
// entity left by one test does not reach the next. The helpers below read the loaded level through
// those singletons, so a test must load or create a level before it calls them.
class RunTreeLevels : public testing::Test {
protected:
    // The folders are filled before the working directory moves into Game, and the engine starts
    // after that, because the engine's data paths are relative to Game.
    RunTreeLevels()
    {
        namespace fs = std::filesystem;
        tree.makeDir("Game");
        fs::create_directory_symlink(runDir() + "/Game/Assets", tree.path("Game/Assets"));
        tree.makeDir("Lua Scripts");
        for (const auto& entry : fs::directory_iterator(runDir() + "/Lua Scripts"))
            if (entry.is_regular_file())
                fs::copy_file(entry.path(), tree.path("Lua Scripts/" + entry.path().filename().string()));
        for (const auto& [script, type] : kActorScripts)
            if (!fs::exists(tree.path(std::string("Lua Scripts/") + script)))
                tree.write(std::string("Lua Scripts/") + script, std::string("c_EntityCreate(\"") + type + "\")\n");
        // Held by pointer because the folder it enters does not exist until the lines above have
        // run, which is too late for a member initializer.
        inGameFolder = std::make_unique<WorkingDirectory>(tree.path("Game"));

        // The window and its GL context come first, since building a level's geometry later makes
        // textures and display lists, which need a current context.
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(800, 600, 32);
        video->initGL();
        Game::initLua();
        ModelManager::getInstance()->init();
        world = World::getInstance();
    }

    // The singletons go while the working directory and the temporary tree still exist, as members
    // are destroyed after this body. Those that may hold GL objects, such as the texture manager,
    // go before the video wrapper, and SDL itself goes last.
    ~RunTreeLevels() override
    {
        PathFinder::destroyInstance();
        World::destroyInstance();
        EntityManager::destroyInstance();
        LoadScreen::destroyInstance();
        ModelManager::destroyInstance();
        TextureManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    // What the call writes to the log (standard output).
    template <typename Call>
    static std::string logOf(Call&& call)
    {
        // The test library allows one capture of standard output at a time, so calls to logOf must
        // not be nested.
        testing::internal::CaptureStdout();
        call();
        return testing::internal::GetCapturedStdout();
    }

    // Tests that ignore the returned log still gain from the capture, which keeps the loading
    // messages out of the test output.
    std::string load(const char* path) const
    {
        return logOf([&] { world->loadLevel(path); });
    }

    std::string buildGeometryAndShadows() const
    {
        // Both steps run inside one capture, so the returned text covers the geometry as well as
        // the shadows, in that order.
        return logOf([&] {
            world->construct();
            world->constructShadowWorld(kLight);
        });
    }

    // The level's records as the file holds them.
    static Level records(const char* path)
    {
        // Decodes the file without going through World, which gives the tests an independent count
        // to hold the loaded entities against.
        Level level;
        std::string error;
        // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used in a
        // function that returns a Level. After a failure the caller receives whatever was decoded.
        EXPECT_TRUE(decodeLevel(readFile(resolveDataPath(path)), level, error)) << error;
        return level;
    }

    static const EntityManager::EntityMap& ofType(const Entity::Type& type)
    {
        // A type without entities may have no group at all. The shared empty map lets callers loop
        // over the result or ask its size without a special case.
        static const EntityManager::EntityMap none;
        const auto& groups = EntityManager::getInstance()->getEntitiesByType();
        // Groups are keyed by the address of the type object, so the argument must be one of the
        // Entity::Type constants themselves; a copy would not be found.
        const auto found = groups.find(&type);
        return found == groups.end() ? none : found->second;
    }

    // The waypoints of the entity, in the order it walks them from the first.
    static std::vector<Waypoint> patrol(Entity& entity)
    {
        std::vector<Waypoint> points;
        const Waypoint first = entity.getCurrentWaypoint();
        // A current waypoint of (-1, -1) stands for an entity without waypoints, so the result is
        // empty.
        if (first.x == -1.0f && first.z == -1.0f)
            return points;
        // Steps the entity itself round its route until the first position comes up again, which
        // leaves it on the waypoint it started from. With waypoints (20, 21) and (21, 22) the
        // second step is back at (20, 21) and two points are returned. The limit of 100 ends the
        // walk on a route that does not come back to its first position.
        do {
            points.push_back(entity.getCurrentWaypoint());
            entity.nextWaypoint();
        } while (points.size() < 100 &&
                 !(entity.getCurrentWaypoint().x == first.x && entity.getCurrentWaypoint().z == first.z));
        return points;
    }

    // Every tile that can be walked to from (x, y) without crossing a
    // boundary that a wall closes.
    std::set<std::pair<int, int>> reachableFrom(int x, int y) const
    {
        // A flood fill with its own stack. A tile enters seen at the moment it is pushed, so it is
        // pushed once and the loop ends. The start tile is included untested and must lie inside
        // the level, because its walls are read.
        std::set<std::pair<int, int>> seen{{x, y}};
        std::vector<std::pair<int, int>> open{{x, y}};
        while (!open.empty()) {
            const auto [cx, cy] = open.back();
            open.pop_back();
            const Tile* from = world->getTile(cx, cy);
            for (const Step& step : kSteps) {
                // getTile gives null beyond the level's edge, which ends the fill there even if an
                // edge tile has no wall.
                const Tile* to = world->getTile(cx + step.dx, cy + step.dy);
                // A boundary is stored twice, once on either tile, and one obstructing side is
                // enough to close it. Going from (4, 7) to (5, 7) tests side 1 of the first and
                // side 3 of the second.
                if (!to || from->walls[step.fromSide].obstructs || to->walls[step.toSide].obstructs)
                    continue;
                if (seen.insert({cx + step.dx, cy + step.dy}).second)
                    open.push_back({cx + step.dx, cy + step.dy});
            }
        }
        return seen;
    }

    // The roofed areas of the level, one set of tiles per building.
    std::vector<std::set<std::pair<int, int>>> buildings() const
    {
        // Fills over roofed neighbours without looking at walls, so rooms split by an inner wall
        // count as one building. Houses that share a tile edge would merge, while those touching
        // only at a corner stay apart.
        std::vector<std::set<std::pair<int, int>>> found;
        std::set<std::pair<int, int>> seen;
        for (int x = 0; x < world->getWidth(); ++x)
            for (int y = 0; y < world->getHeight(); ++y) {
                // Tiles already gathered by an earlier fill are skipped, so a building is reported
                // once, from its first tile in scan order.
                if (world->getTile(x, y)->roofHeight == 0 || seen.count({x, y}))
                    continue;
                std::set<std::pair<int, int>> building{{x, y}};
                std::vector<std::pair<int, int>> open{{x, y}};
                seen.insert({x, y});
                while (!open.empty()) {
                    const auto [cx, cy] = open.back();
                    open.pop_back();
                    for (const Step& step : kSteps) {
                        const Tile* next = world->getTile(cx + step.dx, cy + step.dy);
                        if (next && next->roofHeight != 0 && seen.insert({cx + step.dx, cy + step.dy}).second) {
                            building.insert({cx + step.dx, cy + step.dy});
                            open.push_back({cx + step.dx, cy + step.dy});
                        }
                    }
                }
                found.push_back(building);
            }
        return found;
    }

    // A roof is drawn and casts its shadow only over at most two walls that
    // meet in a corner; no tile may hold more than two walls at all.
    void expectEveryTileCanBeBuilt() const
    {
        for (int x = 0; x < world->getWidth(); ++x)
            for (int y = 0; y < world->getHeight(); ++y) {
                const Tile& tile = *world->getTile(x, y);
                SCOPED_TRACE("tile (" + std::to_string(x) + ", " + std::to_string(y) + ")");
                // Failures are recorded without stopping, so one run lists each faulty tile, named
                // by the trace above.
                EXPECT_LE(activeWalls(tile), 2);
                if (tile.roofHeight != 0 && activeWalls(tile) == 2) {
                    // Sides 0 and 2 face each other, as do 1 and 3. Any other pair, such as 0 and
                    // 1, meets in a corner and is allowed.
                    const bool facing = (tile.walls[0].active && tile.walls[2].active) ||
                                        (tile.walls[1].active && tile.walls[3].active);
                    EXPECT_FALSE(facing) << "a roof over two facing walls is not drawn";
                }
            }
    }

    TestTree tree;
    std::unique_ptr<WorkingDirectory> inGameFolder;
    World* world;
};

TEST_F(RunTreeLevels, TheFarmLoadsEveryRecordWithoutAnErrorLine)
{
    // The file is decoded separately first, so that the counts below compare what was loaded with
    // what was stored.
    const Level file = records(kFarm);
    const std::string log = load(kFarm);
    EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << log;
    EXPECT_EQ(log.find("<WARNING>"), std::string::npos) << log;

    EXPECT_EQ(world->getWidth(), 32);
    EXPECT_EQ(world->getHeight(), 24);
    EXPECT_EQ(world->getTileSize(), 1.0f);
    // Beside the records' entities: a weapon for every redneck, a probe and a
    // decoy for the alien.
    const std::size_t parts = ofType(Entity::Type::REDNECK).size() + 2 * ofType(Entity::Type::ALIEN).size();
    // Waypoint records become entities too, so the file's full record count is used. With 5
    // rednecks and 1 alien, parts is 5 + 2 = 7 on top of the records.
    EXPECT_EQ(EntityManager::getInstance()->getEntities().size(), file.entities.size() + parts);

    // The ids are gathered in a pass of their own, because a waypoint record may stand in the file
    // before the entity it belongs to.
    std::set<int> ownIds;
    std::map<std::string, int> scripts;
    int waypointRecords = 0;
    for (const LevelEntity& record : file.entities)
        if (!record.isWaypoint) {
            // Waypoints name their entity by level id, so an id given twice would leave it open
            // whose route they form.
            EXPECT_TRUE(ownIds.insert(record.levelId).second) << "level id " << record.levelId << " given twice";
            ++scripts[record.script];
        }
    for (const LevelEntity& record : file.entities) {
        if (!record.isWaypoint)
            continue;
        ++waypointRecords;
        EXPECT_EQ(record.script, "Waypoint_init.lua");
        EXPECT_TRUE(ownIds.count(record.levelId)) << "a waypoint of level id " << record.levelId
                                                  << ", which no entity record of the file has";
    }
    // Looking up a script that did not occur yields 0, so a missing one fails the comparison
    // instead of needing a separate test.
    EXPECT_EQ(scripts["Alien_init.lua"], 1);
    EXPECT_GE(scripts["Redneck_init.lua"], 5);
    EXPECT_GE(scripts["Cow_init.lua"], 6);

    EXPECT_EQ(ofType(Entity::Type::ALIEN).size(), 1u);
    // Comparing entities by type with records by script shows up an init script that ran but
    // created nothing, or something of another type.
    EXPECT_EQ(int(ofType(Entity::Type::REDNECK).size()), scripts["Redneck_init.lua"]);
    EXPECT_EQ(int(ofType(Entity::Type::COW).size()), scripts["Cow_init.lua"]);
    EXPECT_EQ(int(ofType(Entity::Type::WAYPOINT).size()), waypointRecords);
}

TEST_F(RunTreeLevels, TheFarmIsClosedAndEveryBuildingIsRoofedAndCanBeEntered)
{
    load(kFarm);
    expectEveryTileCanBeBuilt();
    const int w = world->getWidth(), h = world->getHeight();
    // Edge tiles have no neighbour outside, so their own outward wall has to close the boundary
    // alone.
    for (int x = 0; x < w; ++x) {
        EXPECT_TRUE(world->getTile(x, 0)->walls[0].obstructs) << "open to the south at x " << x;
        EXPECT_TRUE(world->getTile(x, h - 1)->walls[2].obstructs) << "open to the north at x " << x;
    }
    for (int y = 0; y < h; ++y) {
        EXPECT_TRUE(world->getTile(0, y)->walls[3].obstructs) << "open to the west at z " << y;
        EXPECT_TRUE(world->getTile(w - 1, y)->walls[1].obstructs) << "open to the east at z " << y;
    }

    ASSERT_EQ(ofType(Entity::Type::ALIEN).size(), 1u);
    Entity& alien = *ofType(Entity::Type::ALIEN).begin()->second;
    const float ax = alien.getFrame()->getOriginX();
    const float az = alien.getFrame()->getOriginZ();
    const Tile* start = world->getTileAt(ax, az);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->roofHeight, 0) << "the alien starts in the open";
    // The casts turn a position into tile indices by dropping the fraction, which is right only
    // because the farm's tiles are 1 unit wide: x 3.7 lies in tile 3. The tile checks further down
    // rely on the same thing.
    const auto reachable = reachableFrom(int(ax), int(az));

    const auto roofed = buildings();
    EXPECT_GE(roofed.size(), 3u) << "a farmhouse, a barn and a shed";
    int woodenFloored = 0;
    for (const auto& building : roofed) {
        bool wooden = true;
        for (const auto& [x, y] : building) {
            // Each roofed tile is looked up, not just one per building, so a room without a
            // doorway fails even if the rest of its house is open.
            EXPECT_TRUE(reachable.count({x, y})) << "roofed tile (" << x << ", " << y << ") cannot be reached";
            // One tile of another type makes the whole building count as not wooden.
            wooden = wooden && world->getTile(x, y)->getType() == 5;
        }
        woodenFloored += wooden ? 1 : 0;
    }
    EXPECT_GE(woodenFloored, 2) << "the farmhouse and the barn have wooden floors";
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (world->getTile(x, y)->getType() == 5) {
                EXPECT_NE(world->getTile(x, y)->roofHeight, 0) << "a wooden floor in the open at " << x << ", " << y;
            }

    // This covers waypoints and the parts created along with rednecks and aliens as well as the
    // actors, so a waypoint inside a closed-off area fails here.
    for (const auto& [id, entity] : EntityManager::getInstance()->getEntities()) {
        const int x = int(entity->getFrame()->getOriginX()), y = int(entity->getFrame()->getOriginZ());
        EXPECT_TRUE(reachable.count({x, y})) << "entity " << id << " stands out of reach at tile " << x << ", " << y;
    }
}

TEST_F(RunTreeLevels, EveryRedneckPatrolsAtLeastThreeWaypointsOnOpenGround)
{
    load(kFarm);
    std::vector<Entity*> walkers;
    for (const auto& [id, redneck] : ofType(Entity::Type::REDNECK))
        walkers.push_back(redneck);
    // Cows share the check for walls across their route, but only rednecks must have three
    // waypoints; a cow may have none.
    for (const auto& [id, cow] : ofType(Entity::Type::COW))
        walkers.push_back(cow);
    for (Entity* walker : walkers) {
        SCOPED_TRACE("entity " + std::to_string(walker->getID()));
        const std::vector<Waypoint> points = patrol(*walker);
        if (walker->getType() == &Entity::Type::REDNECK) {
            EXPECT_GE(points.size(), 3u);
        }
        for (std::size_t i = 0; i < points.size(); ++i) {
            const Waypoint& a = points[i];
            // The modulo closes the loop: of three points, the last leg runs from index 2 to index
            // 0. An entity without waypoints skips the loop.
            const Waypoint& b = points[(i + 1) % points.size()];
            ASSERT_NE(world->getTileAt(a.x, a.z), nullptr);
            EXPECT_FALSE(world->isLineObstructed(int(a.x), int(a.z), int(b.x), int(b.z)))
                << "the leg from (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << ") crosses a wall";
        }
    }
}

TEST_F(RunTreeLevels, TheFarmsArmedRednecksWalkTheirPatrolsWithoutAnErrorLine)
{
    ASSERT_TRUE(std::filesystem::exists(runDir() + "/Lua Scripts/Redneck_init.lua")) << "no stand-in here";
    const std::string log = load(kFarm);
    ASSERT_EQ(log.find("<ERROR>"), std::string::npos) << log;
    std::map<int, std::pair<float, float>> starts;
    for (const auto& [id, entity] : ofType(Entity::Type::REDNECK)) {
        SCOPED_TRACE("redneck " + std::to_string(id));
        auto* redneck = static_cast<Redneck*>(entity);
        ASSERT_NE(redneck->getModel(), nullptr);
        const Weapon* weapon = redneck->getWeapon();
        ASSERT_NE(weapon, nullptr);
        EXPECT_EQ(weapon->getID(), id - 1) << "created by the redneck, stepped before it";
        EXPECT_EQ(weapon->getOwner(), redneck);
        EXPECT_EQ(weapon->getKind(), Weapon::BULLET);
        EXPECT_GT(weapon->getSpeed(), 0.0f);
        EXPECT_GT(weapon->getRange(), 0.0f);
        EXPECT_GT(weapon->getCollisionRadius(), 0.0f);
        EXPECT_EQ(weapon->isActive(), 0);
        // Elements 0 and 2 of the origin are x and z; height plays no part in the distance walked.
        starts[id] = {redneck->getFrame()->getOrigin()[0], redneck->getFrame()->getOrigin()[2]};
    }
    // With no starts the distance loop below would pass without having tested anything.
    ASSERT_FALSE(starts.empty());

    // The delay makes real time pass between updates: 30 frames of at least 10 ms are 0.3 seconds
    // or more, in which a redneck has to end up more than 0.05 units from its start.
    const std::string frames = logOf([] {
        for (int frame = 0; frame < 30; ++frame) {
            SDL_Delay(10);
            EntityManager::getInstance()->update();
        }
    });
    EXPECT_EQ(frames.find("<ERROR>"), std::string::npos) << frames;
    for (const auto& [id, start] : starts) {
        Entity* redneck = EntityManager::getInstance()->getEntity(id);
        const float* now = redneck->getFrame()->getOrigin();
        EXPECT_GT(std::hypot(now[0] - start.first, now[2] - start.second), 0.05f) << "redneck " << id << " walks";
    }
}

TEST_F(RunTreeLevels, CowsAndPropsComeWithTheirModelsAndCowsWalkTheirWaypoints)
{
    load(kFarm);
    std::set<std::string> propModels;
    // The casts below are unchecked, so a type may be added to this list only if its entities
    // derive from CollidableEntity.
    for (const Entity::Type* type : {&Entity::Type::COW, &Entity::Type::STATIC, &Entity::Type::STATIC_SHADOWED})
        for (const auto& [id, entity] : ofType(*type)) {
            SCOPED_TRACE("entity " + std::to_string(id) + " of type " + type->getName());
            const auto* body = static_cast<const CollidableEntity*>(entity);
            const Model* model = body->getModel();
            ASSERT_NE(model, nullptr);
            EXPECT_GT(body->getCollisionRadius(), 0.0f);
            EXPECT_GE(body->getAnimation()->getStartFrame(), 0);
            // The end frame is an index that is itself played, so a model of 40 frames allows 39
            // at most.
            EXPECT_LT(body->getAnimation()->getEndFrame(), model->numFrames) << model->name;
            if (type != &Entity::Type::COW)
                propModels.insert(model->name);
        }
    // The set holds model names, so ten copies of one prop count as one kind.
    EXPECT_GE(propModels.size(), 3u) << "at least three kinds of farm props";

    // The clips are judged after one update, not straight after loading.
    const std::string log = logOf([] { EntityManager::getInstance()->update(); });
    EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << log;
    int walking = 0;
    for (const auto& [id, cow] : ofType(Entity::Type::COW)) {
        // The opposite of the (-1, -1) test in patrol: one coordinate that differs is enough to
        // mean a waypoint.
        const bool hasWaypoints = cow->getCurrentWaypoint().x != -1.0f || cow->getCurrentWaypoint().z != -1.0f;
        const Animation* clip = static_cast<const RenderableEntity*>(cow)->getAnimation();
        SCOPED_TRACE("cow " + std::to_string(id));
        if (hasWaypoints) {
            ++walking;
            EXPECT_GT(clip->getEndFrame(), clip->getStartFrame()) << "a cow on its way plays its walk";
        } else {
            EXPECT_EQ(clip->getStartFrame(), 0) << "a cow without waypoints stands";
            EXPECT_EQ(clip->getEndFrame(), 0);
        }
    }
    // Makes sure that the walking branch above was taken at least once.
    EXPECT_GT(walking, 0);
}

TEST_F(RunTreeLevels, TileTypeAmpGivesBothFloorKindsTheirAmplification)
{
    load(kFarm);
    const float ground = world->getAmplification(1), wood = world->getAmplification(5);
    EXPECT_GT(ground, 0.0f);
    EXPECT_GT(wood, 0.0f);
    for (int x = 0; x < world->getWidth(); ++x)
        for (int y = 0; y < world->getHeight(); ++y) {
            const Tile& tile = *world->getTile(x, y);
            // Tiles of any type but 5 are held to the value of type 1. The comparison is exact, as
            // the tile should carry the very number of its type.
            EXPECT_EQ(tile.amplification, tile.getType() == 5 ? wood : ground) << x << ", " << y;
        }
}

TEST_F(RunTreeLevels, EveryLevelBuildsItsGeometryAndCastsShadowsWithoutAnErrorLine)
{
    for (const char* path : {kFarm, kShadowTest}) {
        SCOPED_TRACE(path);
        load(path);
        // A level without tiles would pass the tile checks with nothing examined, so the test
        // stops here.
        ASSERT_GT(world->getWidth(), 0);
        expectEveryTileCanBeBuilt();
        const std::string log = buildGeometryAndShadows();
        EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << log;
        EXPECT_EQ(log.find("<WARNING>"), std::string::npos) << log;
        EXPECT_GT(world->getNumWallVertices(), 0);
        EXPECT_GT(world->getNumRoofVertices(), 0);
        EXPECT_GT(world->getNumShadowQuads(), 0);
        // Both levels go through the same World and EntityManager, and the entities are deleted
        // separately from the level, so that the second starts with neither.
        world->unload();
        EntityManager::getInstance()->deleteAllEntities();
    }
}

TEST_F(RunTreeLevels, TheShadowTestLevelNeedsNoEntityScript)
{
    // The log must be entirely empty, which is stricter than the search for error lines in the
    // other tests.
    EXPECT_EQ(load(kShadowTest), "");
    EXPECT_GT(world->getWidth(), 0);
    EXPECT_TRUE(EntityManager::getInstance()->getEntities().empty());
    EXPECT_EQ(buildings().size(), 1u);
}

TEST_F(RunTreeLevels, TileTypeAmpDefinesTheErrorHandlerAndTheReloadHook)
{
    load(kShadowTest);
    lua_State* L = luaState;
    // The Lua state is shared with the engine, so the stack is brought back to this height after
    // each part of the test.
    const int base = lua_gettop(L);
    lua_getglobal(L, "KavrelErrorHandler");
    ASSERT_TRUE(lua_isfunction(L, -1));
    lua_pushstring(L, "the cow fell over");
    // Calls the handler directly with one message and asks for one result; 0 means that the
    // handler itself raised no error.
    ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0);
    const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    // A search from the end limited to position 0 matches only at the start, so the handler must
    // keep the message in front and put the traceback after it.
    EXPECT_EQ(text.rfind("the cow fell over", 0), 0u) << text;
    EXPECT_NE(text.find("stack traceback"), std::string::npos) << text;
    lua_settop(L, base);
    lua_getglobal(L, "NotifyLevelReloading");
    ASSERT_TRUE(lua_isfunction(L, -1));
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), 0);
    lua_settop(L, base);
}

EntityData testRecord(const char* script, float x, float y, float z, float heading, int levelId, bool isWaypoint,
                      int order)
{
    EntityData record{};
    // The record starts zeroed and one byte is held back, so the name stays terminated even where
    // a longer one is cut off.
    std::strncpy(record.scriptName, script, sizeof record.scriptName - 1);
    record.x = x;
    record.y = y;
    record.z = z;
    record.heading = heading;
    record.levelId = levelId;
    record.isWaypoint = isWaypoint;
    record.waypointOrder = order;
    return record;
}

// The self-test's entity-manager records, run through the run tree's
// scripts: each test entity's update function leaves its own animation
// duration, and each gets its two waypoints in order.
TEST_F(RunTreeLevels, TheSelfTestEntityScriptsRunTheirUpdateFunctions)
{
    // 17 x 43 tiles of 1.32 units span 22.44 by 56.76, which holds the positions below, the
    // farthest being x 21 and z 22.
    world->create(17, 43, 1.32f);
    const std::vector<EntityData> entities = {
        testRecord("TEST_EntityManagerTestEntity1_init.lua", 10.0f, 11.0f, 12.0f, 90.0f, 1, false, 0),
        testRecord("TEST_EntityManagerTestEntity2_init.lua", 13.0f, 14.0f, 15.0f, 45.0f, 2, false, 0),
    };
    // Entity 1 gets its waypoint of order 1 first and that of order 0 last, so the route expected
    // below comes out only if the order field decides, not the order of loading. The level id ties
    // a waypoint to its entity.
    const std::vector<EntityData> waypoints = {
        testRecord("Waypoint_init.lua", 21.0f, 0.0f, 22.0f, 0.0f, 1, true, 1),
        testRecord("Waypoint_init.lua", 15.0f, 0.0f, 16.0f, 0.0f, 2, true, 0),
        testRecord("Waypoint_init.lua", 16.0f, 0.0f, 17.0f, 0.0f, 2, true, 1),
        testRecord("Waypoint_init.lua", 20.0f, 0.0f, 21.0f, 0.0f, 1, true, 0),
    };
    EntityManager* manager = EntityManager::getInstance();
    const std::string log = logOf([&] {
        // The entities are loaded before the waypoints that refer to them by level id.
        manager->loadEntities(entities);
        manager->loadEntities(waypoints);
        manager->update();
    });
    EXPECT_EQ(log, "");
    // Two test entities and four waypoints. The test stops on any other count, because the
    // iterator below is stepped without checking for the end.
    ASSERT_EQ(manager->getEntities().size(), 6u);
    EXPECT_EQ(ofType(Entity::Type::WAYPOINT).size(), 4u);

    const struct {
        float duration;
        Waypoint first, second;
    } expected[] = {{1.0f, {20.0f, 21.0f}, {21.0f, 22.0f}}, {2.0f, {15.0f, 16.0f}, {16.0f, 17.0f}}};
    // Relies on the two test entities coming first in the map, as they were loaded ahead of the
    // waypoints; otherwise the cast below would be applied to a waypoint.
    auto entity = manager->getEntities().begin();
    for (const auto& want : expected) {
        SCOPED_TRACE("test entity " + std::to_string(entity->first));
        auto* testEntity = static_cast<RenderableEntity*>(entity->second);
        EXPECT_EQ(testEntity->getAnimation()->getDuration(), want.duration);
        const std::vector<Waypoint> points = patrol(*testEntity);
        ASSERT_EQ(points.size(), 2u);
        EXPECT_EQ(points[0].x, want.first.x);
        EXPECT_EQ(points[0].z, want.first.z);
        EXPECT_EQ(points[1].x, want.second.x);
        EXPECT_EQ(points[1].z, want.second.z);
        ++entity;
    }
}

}  // namespace

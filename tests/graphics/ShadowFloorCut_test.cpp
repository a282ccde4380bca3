// Shadow volumes that end just below the floor against volumes at their
// full length: the farm level with its entities and the renderer
// benchmark's walled level with thirty walking models, each seen from
// several cameras, must show the same picture, shade the same pixels and
// capture the same shadow map. Only pixels on the edge of a shadow may
// differ, where rounding in the rasteriser moves a volume's edge by a pixel.
#include "LevelFile.h"
#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/RenderableEntity.h"
#include "game/Game.h"
#include "game/LoadScreen.h"
#include "graphics/Mesh.h"
#include "graphics/ModelManager.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "support/TestTree.h"
#include "world/Tile.h"
#include "world/World.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

struct View {
    const char* name;
    double eye[3];
    double centre[3];
};

// What one frame leaves behind: its colours and, per pixel, whether a
// surface was drawn there and whether its stencil count marks it shadowed.
struct Frame {
    std::vector<unsigned char> rgb;
    std::vector<unsigned char> stencil;
    std::vector<float> depth;

    bool shadowed(int i) const { return stencil[std::size_t(i)] != 0; }
    bool drawn(int i) const { return depth[std::size_t(i)] < 1.0f; }
    bool sameColour(const Frame& other, int i) const
    {
        for (int c = 0; c < 3; ++c)
            if (rgb[3 * std::size_t(i) + std::size_t(c)] != other.rgb[3 * std::size_t(i) + std::size_t(c)])
                return false;
        return true;
    }
    std::vector<bool> shadowMask() const
    {
        std::vector<bool> mask(stencil.size());
        for (std::size_t i = 0; i < stencil.size(); ++i)
            mask[i] = stencil[i] != 0;
        return mask;
    }
};

// Whether a neighbour of cell i of the width x height mask differs from
// it: i lies on the edge of a shadow.
bool onEdge(const std::vector<bool>& mask, int width, int height, int i)
{
    const int x = i % width;
    const int y = i / width;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx >= 0 && ny >= 0 && nx < width && ny < height &&
                mask[std::size_t(ny * width + nx)] != mask[std::size_t(i)])
                return true;
        }
    }
    return false;
}

Frame readFrame()
{
    Frame frame;
    const std::size_t pixels = std::size_t(WIDTH) * HEIGHT;
    frame.rgb.resize(3 * pixels);
    frame.stencil.resize(pixels);
    frame.depth.resize(pixels);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, frame.stencil.data());
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_DEPTH_COMPONENT, GL_FLOAT, frame.depth.data());
    return frame;
}

// The pixels where the two frames differ in colour or, on a drawn surface,
// in shadow, and how many of them are not on a shadow's edge in either.
struct Difference {
    int pixels = 0;
    int offEdge = 0;
    int shadowed = 0;
};

Difference compare(const Frame& full, const Frame& cut)
{
    Difference d;
    const std::vector<bool> fullMask = full.shadowMask();
    const std::vector<bool> cutMask = cut.shadowMask();
    for (int i = 0; i < WIDTH * HEIGHT; ++i) {
        d.shadowed += full.drawn(i) && full.shadowed(i);
        const bool shadeDiffers = full.drawn(i) && full.shadowed(i) != cut.shadowed(i);
        if (!shadeDiffers && full.sameColour(cut, i))
            continue;
        ++d.pixels;
        if (!onEdge(fullMask, WIDTH, HEIGHT, i) && !onEdge(cutMask, WIDTH, HEIGHT, i))
            ++d.offEdge;
    }
    return d;
}

class ShadowFloorCutTest : public testing::Test {
protected:
    ShadowFloorCutTest()
    {
        const char* run = std::getenv("KAVREL_RUN_DIR");
        inGame = std::make_unique<WorkingDirectory>(std::string(run ? run : ".") + "/Game");
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(WIDTH, HEIGHT, 32);
        video->initGL();
        Game::initLua();
        for (int i = 0; i < 20; ++i)
            Renderer::fadeWalls(false);
    }

    ~ShadowFloorCutTest() override
    {
        EntityManager::getInstance()->deleteAllEntities();
        World::destroyInstance();
        Renderer::destroyInstance();
        ModelManager::destroyInstance();
        TextureManager::destroyInstance();
        LoadScreen::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    // Builds the loaded level's geometry and both kinds of volumes in turn,
    // and compares the shadow maps and every view's frames.
    void expectSameShadows(const std::vector<View>& views)
    {
        World* world = World::getInstance();
        world->construct();
        world->constructShadowWorld(LIGHT);

        const std::vector<bool> fullMap = shadowMap(NO_SHADOW_FLOOR);
        const std::vector<bool> cutMap = shadowMap(World::SHADOW_VOLUME_FLOOR);
        int mapDiffers = 0;
        int mapOffEdge = 0;
        for (int i = 0; i < HEIGHT * HEIGHT; ++i) {
            if (fullMap[std::size_t(i)] == cutMap[std::size_t(i)])
                continue;
            ++mapDiffers;
            mapOffEdge += !onEdge(fullMap, HEIGHT, HEIGHT, i) && !onEdge(cutMap, HEIGHT, HEIGHT, i);
        }
        std::printf("[ shadow map ] %d of %d bits differ, %d of them off a shadow's edge\n", mapDiffers,
                    HEIGHT * HEIGHT, mapOffEdge);
        EXPECT_EQ(mapOffEdge, 0) << "the shadow map";

        for (const View& view : views) {
            const Frame full = render(view, NO_SHADOW_FLOOR);
            const Frame cut = render(view, World::SHADOW_VOLUME_FLOOR);
            const Difference d = compare(full, cut);
            std::printf("[ %s ] %d shadowed pixels, %d differ, %d of them off a shadow's edge\n", view.name,
                        d.shadowed, d.pixels, d.offEdge);
            EXPECT_GT(d.shadowed, 0) << view.name << ": a view without shadows proves nothing";
            EXPECT_EQ(d.offEdge, 0) << view.name;
        }
    }

    // The map of the static volumes built with the given floor, one flag
    // per map pixel from the world's own lookup.
    static std::vector<bool> shadowMap(float floorHeight)
    {
        World* world = World::getInstance();
        world->buildShadowVolumes(LIGHT, floorHeight);
        Renderer::getInstance()->computeShadowMap();
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        std::vector<bool> map;
        const float step = 1.0f / float(HEIGHT);
        for (int row = 0; row < HEIGHT; ++row)
            for (int column = 0; column < HEIGHT; ++column)
                map.push_back(world->isShadowed((float(column) + 0.5f) * step * float(world->getWidth()),
                                                (float(row) + 0.5f) * step * float(world->getHeight())));
        return map;
    }

    static Frame render(const View& view, float floorHeight)
    {
        World::getInstance()->buildShadowVolumes(LIGHT, floorHeight);
        Renderer::getInstance()->setShadowVolumeFloor(floorHeight);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(view.eye[0], view.eye[1], view.eye[2], view.centre[0], view.centre[1], view.centre[2], 0.0, 1.0,
                  0.0);
        Renderer::getInstance()->renderFrame(LIGHT);
        glFinish();
        return readFrame();
    }

    std::unique_ptr<WorkingDirectory> inGame;
};

// The renderer benchmark's level: walls round the border and across the
// middle, two rows of roofed houses, thirty models at different steps of
// their walk.
TEST_F(ShadowFloorCutTest, TheBenchmarkLevelWithWalkingModelsKeepsItsShadows)
{
    World* world = World::getInstance();
    constexpr int SIDE = 16;
    world->create(SIDE, SIDE, 1.0f);
    world->setNumFloorTextures(8);
    world->setNumWallTextures(11);
    world->setNumRoofTextures(2);
    for (int y = 0; y < SIDE; ++y) {
        for (int x = 0; x < SIDE; ++x) {
            Tile* tile = world->getTile(x, y);
            tile->setFloorTexture((x + y) % 8);
            if (y == 0)
                tile->setWall(0, true, 1, 2.0f);
            if (x == SIDE - 1)
                tile->setWall(1, true, 2, 2.0f);
            if (y == SIDE - 1)
                tile->setWall(2, true, 3, 2.0f);
            if (x == 0)
                tile->setWall(3, true, 4, 2.0f);
            if (y == 4 && x % 4 != 0)
                tile->setWall(0, true, 5, 1.5f);
            if ((y == 2 || y == 12) && x % 3 == 1) {
                tile->roofHeight = 2;
                tile->setRoofTexture(x % 2);
                tile->setWall(x % 4 == 1 ? 0 : 1, true, 6, 2.0f);
            }
        }
    }
    ModelManager* models = ModelManager::getInstance();
    Model* kinds[2] = {models->getModel(models->loadModel("assets/models/alien/alien.rtg", 1.0f)),
                       models->getModel(models->loadModel("assets/models/redneck/redneck.rtg", 1.0f))};
    ASSERT_TRUE(kinds[0] && kinds[1]);
    for (int i = 0; i < 30; ++i) {
        auto* entity = static_cast<RenderableEntity*>(EntityManager::getInstance()->createNewEntity("COW"));
        entity->setModel(kinds[i % 2]);
        entity->getFrame()->setOrigin(3.0f + 2.0f * float(i % 6), 0.0f, 5.5f + 2.0f * float(i / 6));
        entity->getFrame()->rotateLocalY(0.5f * float(i));
        entity->getAnimation()->setFrames(1 + i % 16, 16, 0.5f);
    }
    expectSameShadows({{"benchmark view", {8, 7, 17}, {8, 0, 8}},
                       {"from above", {8, 20, 9}, {8, 0, 8}},
                       {"low over the models", {1, 1.5, 14}, {9, 0.5, 6}}});
}

// The farm level as the game loads it, less the entities whose init
// scripts are not written yet (a missing init script ends the game).
TEST_F(ShadowFloorCutTest, TheFarmLevelKeepsItsShadows)
{
    std::ifstream file("Assets/maps/level02.lvl", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    Level level;
    std::string error;
    ASSERT_TRUE(decodeLevel(bytes, level, error)) << error;
    std::vector<LevelEntity> loadable;
    for (const LevelEntity& entity : level.entities)
        if (std::ifstream("../Lua Scripts/" + entity.script).good())
            loadable.push_back(entity);
    level.entities = loadable;
    TestTree tree;
    const std::string path = tree.path("farm.lvl");
    ASSERT_TRUE(writeLevelFile(level, path, error)) << error;
    World::getInstance()->loadLevel(path);
    ASSERT_EQ(World::getInstance()->getWidth(), 32);

    // Both sides of the alien's start (4.5, 0, 2.5) at the chase camera's
    // height and distance, then the yard, the barn and the pasture.
    expectSameShadows({{"alien's start from the south", {4.5, 5, -5.5}, {4.5, 0, 2.5}},
                       {"alien's start from the north", {4.5, 5, 10.5}, {4.5, 0, 2.5}},
                       {"the yard", {14, 8, 2}, {16, 0, 12}},
                       {"the barn", {18, 6, 10}, {23, 0, 18}},
                       {"the pasture", {30, 7, 12}, {24, 0, 5}}});
}

}  // namespace

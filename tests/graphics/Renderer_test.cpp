// The renderer's frame and the shadow map, drawn in the game's window on the
// test display and read back by pixel. The levels are small fixtures made
// with the level writer; the floor, wall and roof atlases are plain colours
// (white, red, green), so that every surface can be told by its hue whatever
// the light and the shadows do to its brightness.
#include "graphics/Renderer.h"

#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "entities/EntityParticle.h"
#include "entities/ForceWall.h"
#include "entities/RenderableEntity.h"
#include "graphics/Camera.h"
#include "graphics/DisplayTest.h"
#include "graphics/Model.h"
#include "graphics/ModelManager.h"
#include "graphics/ParticleWrap.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"
#include "world/WorldFixture.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const float LIGHT[3] = {50.0f, 100.0f, 75.0f};
// Where the scene light stands: the frame's origin, not the shadows' light.
const float GL_LIGHT_ORIGIN[3] = {50.0f, 50.0f, 75.0f};

constexpr int WINDOW_WIDTH = 800;

struct Point {
    float x, y, z;
};

bool isWall(const Pixel& p)
{
    return p.r > 5 && p.g <= 3 && p.b <= 3;
}

bool isRoof(const Pixel& p)
{
    return p.g > 5 && p.r <= 3 && p.b <= 3;
}

bool isFloor(const Pixel& p)
{
    return p.b >= 140 && p.g > 5;
}

std::string runModel(const std::string& name)
{
    const char* run = std::getenv("KAVREL_RUN_DIR");
    return std::string(run ? run : ".") + "/Game/Assets/models/" + name + "/" + name + ".rtg";
}

// A closed tetrahedron of one node and no animation list: a model without
// frames.
const std::string FRAMELESS_MODEL = R"(NUMBER_OF_OBJECTS 1
HIERARCHY_LIST 1 1
0 - body
ltm0: 1 0 0 0
ltm1: 0 1 0 0
ltm2: 0 0 1 0
ltm3: 0 0 0 1
END_HIERARCHY_LIST
OBJECT_START body v4 n1 t3 f4
VERTEX
v0 -0.5 0 -0.5
v1 0.5 0 -0.5
v2 0 0 0.5
v3 0 1.5 0
END_VERTEX
NORMAL
n0 0 1 0
TEXCOORD
t0 0 0
t1 1 0
t2 0 1
FACE
f0 3 0 1 2 n 0 0 0 t 0 1 2
f1 3 0 3 1 n 0 0 0 t 0 1 2
f2 3 1 3 2 n 0 0 0 t 0 1 2
f3 3 2 3 0 n 0 0 0 t 0 1 2
OBJECT_END
)";

class RendererTest : public WorldTest {
protected:
    RendererTest()
    {
        openWindow(600);
        tree.makeDir("Game/assets/World Textures");
        // Every column of a kind in the kind's colour, as many as a level
        // has (8 floor, 11 wall, 2 roof images).
        const struct {
            const char* kind;
            int columns;
            Rgba colour;
        } atlases[] = {
            {"floor", 8, {255, 255, 255, 255}}, {"wall", 11, {255, 0, 0, 255}}, {"roof", 2, {0, 255, 0, 255}}};
        for (const auto& atlas : atlases)
            for (int i = 0; i < atlas.columns; ++i)
                writePicture(tree, "Game/assets/World Textures/" + std::string(atlas.kind) + std::to_string(i) + ".png",
                             16, 16, atlas.colour);
        // The fade is the class's and outlives every test: start opaque.
        for (int i = 0; i < 20; ++i)
            Renderer::fadeWalls(false);
    }

    ~RendererTest() override
    {
        // Everything that holds GL objects goes while the context lives.
        EntityManager::getInstance()->deleteAllEntities();
        World::destroyInstance();
        Renderer::destroyInstance();
        ModelManager::destroyInstance();
        TextureManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    // The game's window and GL defaults at the given height; a test that
    // wants another height calls it before it loads anything.
    void openWindow(int height)
    {
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(WINDOW_WIDTH, height, 32);
        video->initGL();
        glViewport(0, 0, WINDOW_WIDTH, height);
        windowHeight = height;
    }

    static Level blankLevel(int width, int height)
    {
        return makeLevel(width, height, 1.0f);
    }

    static void addWall(Level& level, int x, int y, int side, float height)
    {
        LevelWall& wall = level.tileAt(x, y).walls[side];
        wall.active = 1;
        wall.height = height;
    }

    // Loads the level and builds it as the level load does: geometry,
    // shadow world, shadow map, clear colour.
    void build(const Level& level)
    {
        world->loadLevel(writeLevel("test.lvl", level));
        ASSERT_EQ(world->getWidth(), level.width);
        world->construct();
        world->constructShadowWorld(LIGHT);
        Renderer::getInstance()->computeShadowMap();
        restorePlayState();
    }

    // The capture leaves the clear colour white; the level load sets it
    // back to black.
    static void restorePlayState()
    {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    }

    RenderableEntity* addEntity(const std::string& modelPath, Point at)
    {
        auto* entity = static_cast<RenderableEntity*>(EntityManager::getInstance()->createNewEntity("COW"));
        const int id = ModelManager::getInstance()->loadModel(modelPath, 1.0f);
        Model* model = ModelManager::getInstance()->getModel(id);
        EXPECT_NE(model, nullptr) << modelPath;
        entity->setModel(model);
        entity->getFrame()->setOrigin(at.x, at.y, at.z);
        return entity;
    }

    // One play frame seen from eye towards centre, as the play frame draws
    // it: buffers cleared, the view on the modelview, renderFrame. The view
    // stays on the modelview for pixelAt.
    void renderView(Point eye, Point centre, Point up = {0.0f, 1.0f, 0.0f}) const
    {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, up.x, up.y, up.z);
        Renderer::getInstance()->renderFrame(LIGHT);
        glFinish();
    }

    // The pixel on which the world point lands in the last frame.
    Pixel pixelAt(Point p) const
    {
        double model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        double wx = 0, wy = 0, wz = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &wx, &wy, &wz);
        const int x = int(std::lround(wx));
        const int y = int(std::lround(wy));
        return backBufferPixel(x, windowHeight - 1 - y);
    }

    // Every pixel of the last frame, bottom row first.
    std::vector<unsigned char> frame() const
    {
        std::vector<unsigned char> rgba(std::size_t(WINDOW_WIDTH) * std::size_t(windowHeight) * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WINDOW_WIDTH, windowHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    int windowHeight = 0;
};

TEST_F(RendererTest, TheFloorIsLitByTheSceneLight)
{
    build(blankLevel(4, 4));
    const Point seen = {2.5f, 0.0f, 2.5f};
    renderView({2.5f, 6.0f, 2.6f}, seen);

    // Colour material white, the light-model ambient (-0.2, 0, 0.3) and the
    // light's ambient (0.3, 0.3, 0.7) and diffuse (0.3, 0.3, 0.7) at
    // (50, 50, 75) on a floor facing up, times the white texture.
    const float toLight[3] = {GL_LIGHT_ORIGIN[0] - seen.x, GL_LIGHT_ORIGIN[1] - seen.y,
                              GL_LIGHT_ORIGIN[2] - seen.z};
    const float facing = toLight[1] / std::sqrt(toLight[0] * toLight[0] + toLight[1] * toLight[1] +
                                                toLight[2] * toLight[2]);
    const float expected[3] = {-0.2f + 0.3f + 0.3f * facing, 0.3f + 0.3f * facing,
                               std::fmin(1.0f, 0.3f + 0.7f + 0.7f * facing)};
    const Pixel p = pixelAt(seen);
    EXPECT_NEAR(p.r, expected[0] * 255.0f, 6.0f) << p;
    EXPECT_NEAR(p.g, expected[1] * 255.0f, 6.0f) << p;
    EXPECT_NEAR(p.b, expected[2] * 255.0f, 6.0f) << p;
}

TEST_F(RendererTest, AWallStandsOnTheSideOfTheTileThatHasIt)
{
    // From straight above a tall wall shows as a band outside its edge; the
    // middle of every side halfway up lands on the wall only for its side.
    const Point sideMiddles[4] = {{1.5f, 1.5f, 1.0f}, {2.0f, 1.5f, 1.5f}, {1.5f, 1.5f, 2.0f}, {1.0f, 1.5f, 1.5f}};
    for (int side = 0; side < 4; ++side) {
        Level level = blankLevel(3, 3);
        addWall(level, 1, 1, side, 3.0f);
        build(level);
        renderView({1.5f, 6.0f, 1.5f}, {1.5f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.0f});
        for (int probe = 0; probe < 4; ++probe) {
            const Pixel p = pixelAt(sideMiddles[probe]);
            if (probe == side) {
                EXPECT_TRUE(isWall(p)) << "wall on side " << side << ": " << p;
            } else {
                EXPECT_TRUE(isFloor(p)) << "wall on side " << side << ", side " << probe << ": " << p;
            }
        }
    }
}

TEST_F(RendererTest, ARoofHidesWhatIsUnderIt)
{
    const Point under[] = {{1.5f, 0.0f, 1.5f}, {1.2f, 0.0f, 1.2f}, {1.8f, 0.0f, 1.8f}, {1.2f, 0.0f, 1.8f}};
    for (const int roofHeight : {0, 1}) {
        Level level = blankLevel(3, 3);
        level.tileAt(1, 1).roofHeight = roofHeight;
        build(level);
        addEntity(runModel("alien"), {1.5f, 0.0f, 1.5f});
        renderView({1.5f, 8.0f, 1.5f}, {1.5f, 0.0f, 1.5f}, {0.0f, 0.0f, -1.0f});
        for (const Point& p : under)
            EXPECT_EQ(isRoof(pixelAt(p)), roofHeight != 0) << "roof height " << roofHeight << ": " << pixelAt(p);
        EntityManager::getInstance()->deleteAllEntities();
    }
}

TEST_F(RendererTest, TheWallsFadeInSingleStepsAndComeBackToOpaque)
{
    const bool hidden[] = {true, true, true, false, false, false, false};
    const float alpha[] = {0.9f, 0.8f, 0.7f, 0.8f, 0.9f, 1.0f, 1.0f};
    for (int i = 0; i < 7; ++i) {
        Renderer::fadeWalls(hidden[i]);
        EXPECT_FLOAT_EQ(Renderer::getWallAlpha(), alpha[i]) << "step " << i;
    }
    EXPECT_EQ(Renderer::getWallAlpha(), 1.0f) << "back to exactly opaque";
    // Six steps down pass 0.4; a seventh finds the fade at its floor.
    for (int i = 0; i < 7; ++i)
        Renderer::fadeWalls(true);
    EXPECT_LT(Renderer::getWallAlpha(), 0.4f);
    EXPECT_GT(Renderer::getWallAlpha(), 0.39f);
}

TEST_F(RendererTest, AWallBetweenTheCameraAndTheAlienFadesSoThatItShowsThrough)
{
    // A wall of height 3 along z = 1; the alien stands behind it, the camera
    // in front, so the wall covers the alien and the empty sky above it.
    Level level = blankLevel(3, 4);
    addWall(level, 1, 0, 2, 3.0f);
    build(level);
    addEntity(runModel("alien"), {1.5f, 0.0f, 2.5f});
    const Point eye = {1.5f, 1.0f, -4.0f};
    const Point centre = {1.5f, 0.6f, 2.5f};
    const Point alienBehindWall = {1.5f, 0.6f, 1.0f};
    const Point skyBehindWall = {1.5f, 2.6f, 1.0f};

    renderView(eye, centre);
    const Pixel opaqueAlien = pixelAt(alienBehindWall);
    const Pixel opaqueSky = pixelAt(skyBehindWall);
    EXPECT_TRUE(isWall(opaqueAlien)) << opaqueAlien;
    EXPECT_TRUE(isWall(opaqueSky)) << opaqueSky;

    // The seam the alien's hidden flag drives: seven hidden frames take the
    // fade to its floor; the frame drawn then raises it once, to 0.5.
    for (int i = 0; i < 7; ++i)
        Renderer::fadeWalls(true);
    renderView(eye, centre);
    EXPECT_NEAR(Renderer::getWallAlpha(), 0.5f, 0.01f);
    const Pixel fadedAlien = pixelAt(alienBehindWall);
    const Pixel fadedSky = pixelAt(skyBehindWall);
    EXPECT_GT(fadedAlien.b, 30) << "the alien shows through: " << fadedAlien;
    EXPECT_GT(fadedAlien.g, 10) << fadedAlien;
    EXPECT_TRUE(isWall(fadedSky)) << "black sky behind keeps the wall's hue: " << fadedSky;
    EXPECT_LT(fadedSky.r, opaqueSky.r) << "the faded wall is darker over the black sky";
}

// The colours of a picture, each channel cut to 16 levels.
std::set<int> colourBuckets(SDL_Surface* picture)
{
    std::set<int> buckets;
    SDL_LockSurface(picture);
    const int bytes = picture->format->BytesPerPixel;
    for (int y = 0; y < picture->h; ++y) {
        for (int x = 0; x < picture->w; ++x) {
            const Uint8* at = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * bytes;
            Uint32 value = 0;
            std::memcpy(&value, at, std::size_t(bytes));
            Uint8 r = 0, g = 0, b = 0;
            SDL_GetRGB(value, picture->format, &r, &g, &b);
            buckets.insert((r / 16) * 256 + (g / 16) * 16 + b / 16);
        }
    }
    SDL_UnlockSurface(picture);
    return buckets;
}

// Whether a colour lies within one level of a colour of the buckets.
bool nearBucket(const std::set<int>& buckets, int r, int g, int b)
{
    for (int dr = -1; dr <= 1; ++dr)
        for (int dg = -1; dg <= 1; ++dg)
            for (int db = -1; db <= 1; ++db)
                if (buckets.count((r / 16 + dr) * 256 + (g / 16 + dg) * 16 + b / 16 + db))
                    return true;
    return false;
}

TEST_F(RendererTest, AnEntitysModelIsDrawnWithItsTexture)
{
    // The model drawn once with its texture and once untextured (white):
    // the texture modulates the lit colour, so on each of the entity's
    // pixels the ratio of the two is the colour of the texel seen there,
    // whatever the light and the shadows do. Those colours must be the
    // texture's own.
    build(blankLevel(3, 3));
    const Point eye = {1.5f, 0.9f, 3.5f};
    const Point centre = {1.5f, 0.6f, 1.5f};
    for (const char* name : {"alien", "redneck"}) {
        const std::string path = runModel(name);
        RenderableEntity* entity = addEntity(path, {1.5f, 0.0f, 1.5f});
        Model* model = entity->getModel();
        ASSERT_NE(model, nullptr);
        ASSERT_GT(model->texID, 0) << name;
        SDL_Surface* picture = TextureManager::getInstance()->getSurface(
            path.substr(0, path.rfind('/') + 1) + name + ".png");
        ASSERT_NE(picture, nullptr) << name;
        const std::set<int> texels = colourBuckets(picture);

        entity->setVisible(false);
        renderView(eye, centre);
        const std::vector<unsigned char> empty = frame();
        entity->setVisible(true);
        renderView(eye, centre);
        const std::vector<unsigned char> textured = frame();
        const int texture = model->texID;
        model->texID = 0;
        renderView(eye, centre);
        model->texID = texture;
        const std::vector<unsigned char> white = frame();

        int pixels = 0, ofTheTexture = 0, plainWhite = 0;
        for (std::size_t i = 0; i < empty.size(); i += 4) {
            const bool entityThere =
                empty[i] != white[i] || empty[i + 1] != white[i + 1] || empty[i + 2] != white[i + 2];
            // Dim pixels give the ratio too coarsely.
            if (!entityThere || white[i] < 40 || white[i + 1] < 40 || white[i + 2] < 40)
                continue;
            int texel[3];
            for (int c = 0; c < 3; ++c)
                texel[c] = std::min(255, textured[i + std::size_t(c)] * 255 / white[i + std::size_t(c)]);
            ++pixels;
            ofTheTexture += nearBucket(texels, texel[0], texel[1], texel[2]) ? 1 : 0;
            plainWhite += texel[0] > 240 && texel[1] > 240 && texel[2] > 240 ? 1 : 0;
        }
        ASSERT_GT(pixels, 500) << name;
        EXPECT_GT(ofTheTexture, pixels * 9 / 10) << name << ": " << ofTheTexture << " of " << pixels;
        EXPECT_LT(plainWhite, pixels / 20) << name;
        EntityManager::getInstance()->deleteAllEntities();
    }
}

TEST_F(RendererTest, AnEntityThatIsNotDrawnCastsNoShadowEither)
{
    tree.write("Game/frameless.rtg", FRAMELESS_MODEL);
    build(blankLevel(4, 4));
    const Point eye = {1.5f, 7.0f, 1.6f};
    const Point centre = {1.5f, 0.0f, 1.5f};
    renderView(eye, centre);
    const std::vector<unsigned char> nothing = frame();

    struct Case {
        const char* name;
        std::string model;
        bool visible;
        int frame;
        const char* warning;
    };
    const Case cases[] = {
        {"visible, frame 0", runModel("alien"), true, 0, nullptr},
        {"hidden", runModel("alien"), false, 0, nullptr},
        {"frame past the model's", runModel("alien"), true, 33, "Can't render frame 33 of model ["},
        {"model without frames", "frameless.rtg", true, 0, "Can't render frame 0 of model [frameless.rtg]"},
    };
    for (const Case& c : cases) {
        RenderableEntity* entity = addEntity(c.model, {1.5f, 0.0f, 1.5f});
        entity->setVisible(c.visible);
        entity->getAnimation()->setFrames(c.frame, c.frame, 0.0f);
        const std::string log = logOf([&] { renderView(eye, centre); });
        if (c.visible && !c.warning) {
            // Drawn, and its shadow darkens the floor beside it.
            int shadowed = 0;
            const std::vector<unsigned char> drawn = frame();
            for (std::size_t i = 0; i < drawn.size(); i += 4)
                shadowed += nothing[i + 2] == 255 && drawn[i + 2] >= 150 && drawn[i + 2] <= 156 ? 1 : 0;
            EXPECT_GT(shadowed, 200) << c.name;
            EXPECT_EQ(log, "") << c.name;
        } else {
            EXPECT_TRUE(frame() == nothing) << c.name << ": neither drawn nor shadowed";
            if (c.warning) {
                EXPECT_NE(log.find(c.warning), std::string::npos) << c.name << ": " << log;
                EXPECT_NE(log.find("numFrames == "), std::string::npos) << log;
            } else {
                EXPECT_EQ(log, "") << c.name;
            }
        }
        EntityManager::getInstance()->deleteAllEntities();
    }
}

// The fixture level of the shadow tests: 8 x 6 tiles, walls of several
// heights on every kind of side, two flat roofs (roofed tiles without walls)
// and two roofs that slope up from one wall, whose shadows fall on open
// ground.
Level shadowLevel()
{
    Level level = makeLevel(8, 6, 1.0f);
    const struct {
        int x, y, side;
        float height;
    } walls[] = {{2, 2, 0, 2.0f}, {5, 1, 1, 1.5f}, {1, 4, 3, 3.0f}, {6, 4, 2, 1.0f}, {3, 4, 0, 2.5f},
                 {3, 4, 1, 2.5f}, {3, 2, 0, 1.0f}, {6, 2, 1, 1.0f}};
    for (const auto& w : walls) {
        LevelWall& wall = level.tileAt(w.x, w.y).walls[w.side];
        wall.active = 1;
        wall.height = w.height;
    }
    for (const auto& roofed : {std::pair<int, int>{5, 3}, {3, 2}, {6, 2}})
        level.tileAt(roofed.first, roofed.second).roofHeight = 1;
    level.tileAt(0, 0).roofHeight = 2;
    return level;
}

// The height of a roof with at most one wall at the tile fraction (fx, fz):
// flat at the ridge, or rising from the walled edge at the eaves to the ridge
// half a tile in.
double roofHeightAt(const LevelTile& tile, double fx, double fz)
{
    const double eaves = tile.roofHeight;
    const double ridge = eaves + 0.7;
    const double fromEdge[4] = {fz, 1.0 - fx, 1.0 - fz, fx};
    for (int side = 0; side < 4; ++side)
        if (tile.walls[side].active)
            return fromEdge[side] < 0.5 ? eaves + (ridge - eaves) * fromEdge[side] / 0.5 : ridge;
    return ridge;
}

// The independent answer: whether the segment from the floor point (x, 0, z)
// to the light crosses a wall's rectangle or a roof's surface.
bool segmentIsBlocked(const Level& level, float x, float z)
{
    const double p[3] = {x, 0.0, z};
    const double d[3] = {LIGHT[0] - p[0], LIGHT[1] - p[1], LIGHT[2] - p[2]};
    auto at = [&](double u, int axis) { return p[axis] + u * d[axis]; };
    // The part of the segment, as fractions of the way to the light, whose
    // coordinate axis lies between low and high.
    auto within = [&](int axis, double low, double high, double& from, double& to) {
        double a = (low - p[axis]) / d[axis];
        double b = (high - p[axis]) / d[axis];
        if (a > b)
            std::swap(a, b);
        from = std::max(from, a);
        to = std::min(to, b);
    };
    for (int ty = 0; ty < level.height; ++ty) {
        for (int tx = 0; tx < level.width; ++tx) {
            const LevelTile& tile = level.tiles[std::size_t(ty * level.width + tx)];
            for (int side = 0; side < 4; ++side) {
                const LevelWall& wall = tile.walls[side];
                if (!wall.active)
                    continue;
                const bool alongX = side == 0 || side == 2;
                const int across = alongX ? 2 : 0;
                const double plane = alongX ? ty + (side == 2 ? 1 : 0) : tx + (side == 1 ? 1 : 0);
                const double u = (plane - p[across]) / d[across];
                if (!(u > 1e-9 && u <= 1.0))
                    continue;
                const double along = alongX ? at(u, 0) - tx : at(u, 2) - ty;
                if (along >= 0.0 && along <= 1.0 && at(u, 1) <= wall.height)
                    return true;
            }
            if (tile.roofHeight == 0)
                continue;
            // Over the tile the segment rises through the roof when it is
            // below the roof at one point and above it at another.
            double from = 0.0, to = 1.0;
            within(0, tx, tx + 1, from, to);
            within(2, ty, ty + 1, from, to);
            if (from > to)
                continue;
            bool below = false, above = false;
            constexpr int STEPS = 64;
            for (int i = 0; i <= STEPS; ++i) {
                const double u = from + (to - from) * i / STEPS;
                const double over = at(u, 1) - roofHeightAt(tile, at(u, 0) - tx, at(u, 2) - ty);
                below = below || over <= 0.0;
                above = above || over >= 0.0;
            }
            if (below && above)
                return true;
        }
    }
    return false;
}

class ShadowMapTest : public RendererTest {
protected:
    // Every sample point of the open tiles, 0.05 apart, whose answer does
    // not change within 1.5 map pixels: the map agrees with the segments.
    void expectMapAgreesWithGeometry()
    {
        const Level level = shadowLevel();
        const std::string log = logOf([&] { build(level); });
        EXPECT_EQ(log.find("marker"), std::string::npos) << "the capture stays inside its buffer: " << log;
        const double pixelX = double(level.width) / windowHeight;
        const double pixelZ = double(level.height) / windowHeight;
        int shadowed = 0, lit = 0, disagreeing = 0;
        for (float z = 0.025f; z < float(level.height); z += 0.05f) {
            for (float x = 0.025f; x < float(level.width); x += 0.05f) {
                if (level.tiles[std::size_t(int(z) * level.width + int(x))].roofHeight != 0)
                    continue;
                const bool blocked = segmentIsBlocked(level, x, z);
                bool onEdge = false;
                for (int dz = -1; dz <= 1 && !onEdge; ++dz)
                    for (int dx = -1; dx <= 1 && !onEdge; ++dx)
                        onEdge = segmentIsBlocked(level, float(x + 1.5 * dx * pixelX), float(z + 1.5 * dz * pixelZ)) !=
                                 blocked;
                if (onEdge)
                    continue;
                const bool mapped = world->isShadowed(x, z);
                (blocked ? shadowed : lit) += 1;
                if (mapped != blocked && ++disagreeing <= 10)
                    ADD_FAILURE() << "(" << x << ", " << z << "): map " << mapped << ", geometry " << blocked;
            }
        }
        EXPECT_EQ(disagreeing, 0);
        EXPECT_GT(shadowed, 300);
        EXPECT_GT(lit, 3000);
    }
};

TEST_F(ShadowMapTest, AgreesWithTheSegmentsToTheLight)
{
    expectMapAgreesWithGeometry();
}

TEST_F(ShadowMapTest, AgreesInAWindowWhoseRowsAreNotAMultipleOfFourBytes)
{
    TextureManager::destroyInstance();
    openWindow(598);
    ASSERT_EQ(SDL_VideoWrapper::getInstance()->getHeight(), 598);
    expectMapAgreesWithGeometry();
}

TEST_F(ShadowMapTest, WhatTheMapCallsShadowedIsDarkerOnScreen)
{
    const Level level = shadowLevel();
    build(level);
    renderView({4.0f, 12.0f, 3.0f}, {4.0f, 0.0f, 3.0f}, {0.0f, 0.0f, -1.0f});
    // Blue is the floor's brightest channel: the light takes it to 1 and the
    // white texture keeps it, so lit floor is 255 and shadowed floor 60 % of
    // it, wherever it lies.
    int shadowed = 0, lit = 0;
    for (float z = 0.1f; z < 6.0f; z += 0.2f) {
        for (float x = 0.1f; x < 8.0f; x += 0.2f) {
            if (level.tiles[std::size_t(int(z) * level.width + int(x))].roofHeight != 0)
                continue;
            bool edge = false;
            const bool inShadow = world->isShadowed(x, z);
            for (const float dx : {-0.08f, 0.08f})
                for (const float dz : {-0.08f, 0.08f})
                    edge = edge || world->isShadowed(x + dx, z + dz) != inShadow;
            const Pixel p = pixelAt({x, 0.0f, z});
            if (edge || !isFloor(p))
                continue;
            if (inShadow) {
                ++shadowed;
                EXPECT_NEAR(p.b, 153, 3) << "(" << x << ", " << z << ") " << p;
            } else {
                ++lit;
                EXPECT_GE(p.b, 252) << "(" << x << ", " << z << ") " << p;
            }
        }
    }
    EXPECT_GT(shadowed, 20);
    EXPECT_GT(lit, 200);
}

TEST_F(RendererTest, AnEmptyWorldGetsNoShadowMapAndDrawsNothing)
{
    const std::string log = logOf([] { Renderer::getInstance()->computeShadowMap(); });
    EXPECT_NE(log.find("no shadow map"), std::string::npos) << log;
    const std::string asked = logOf([&] { world->isShadowed(0.5f, 0.5f); });
    EXPECT_NE(asked.find("world shadow map has not been computed!"), std::string::npos) << asked;

    restorePlayState();
    renderView({0.0f, 5.0f, 5.0f}, {0.0f, 0.0f, 0.0f});
    const std::vector<unsigned char> pixels = frame();
    for (std::size_t i = 0; i < pixels.size(); i += 4)
        ASSERT_TRUE(pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) << "pixel " << i / 4;
}

TEST_F(RendererTest, AForceWallAndAParticleEffectAreDrawnOverTheFloor)
{
    build(blankLevel(8, 8));
    const Point eye = {4.0f, 6.0f, 10.0f}, centre = {4.0f, 0.0f, 4.0f};
    const Point onWall = {4.0f, 1.0f, 3.0f}, particleAt = {4.0f, 0.5f, 6.0f};
    renderView(eye, centre);
    const Pixel floorBehindWall = pixelAt(onWall);
    const Pixel floorUnderParticle = pixelAt(particleAt);
    ASSERT_TRUE(isFloor(floorBehindWall)) << floorBehindWall;

    EntityManager* manager = EntityManager::getInstance();
    theAlien = static_cast<Alien*>(manager->createNewEntity("ALIEN"));
    theAlien->forceWall = new ForceWall(&theAlien->forceWall);
    theAlien->forceWall->startWall(2.0f, 3.0f);
    theAlien->forceWall->extendWall(6.0f, 3.0f);
    theAlien->forceWall->stopWall();
    // The effect's quads face the game's camera: put it where the view is.
    Camera* camera = Camera::getInstance();
    camera->setOrigin(eye.x, eye.y, eye.z);
    const float diagonal = std::sqrt(0.5f);
    const float forward[3] = {0.0f, -diagonal, -diagonal}, up[3] = {0.0f, diagonal, -diagonal};
    std::copy(forward, forward + 3, camera->forward);
    std::copy(up, up + 3, camera->up);
    auto* effect = static_cast<EntityParticle*>(manager->createNewEntity("PARTICLE"));
    effect->setVisible(false);  // effects are drawn all the same
    effect->setParticle(camera, EntityParticle::PARTICLE_WRAP, -1, 1);
    Particle& particle = static_cast<ParticleWrap*>(effect->getEffect())->particles[0];
    particle.life = 1;
    particle.position[0] = particleAt.x;
    particle.position[1] = particleAt.y;
    particle.position[2] = particleAt.z;
    particle.halfSize[0] = particle.halfSize[1] = 0.4f;
    const float green[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    std::copy(green, green + 4, particle.colour);

    renderView(eye, centre);
    const Pixel wall = pixelAt(onWall);
    EXPECT_GT(wall.r, floorBehindWall.r + 100) << "the wall's red over " << floorBehindWall << ": " << wall;
    EXPECT_LT(wall.b, floorBehindWall.b / 2) << "the floor shows through a quarter: " << wall;
    const Pixel drawn = pixelAt(particleAt);
    EXPECT_GT(drawn.g, 200) << "over " << floorUnderParticle << ": " << drawn;
    EXPECT_LT(drawn.r, 30) << drawn;
    EXPECT_LT(drawn.b, 30) << drawn;

    manager->deleteAllEntities();
    Camera::destroyInstance();
}

}  // namespace

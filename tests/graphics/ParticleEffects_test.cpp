// The particle effects against live entities of the entity manager, and the
// particle system's drawing read back by pixel, in the game's window on the
// test display. The clock is driven by hand; the effects' pictures are small
// plain-coloured fixtures in the test's folder.
#include "graphics/AuraOfBerzerk.h"
#include "graphics/BeamUp.h"
#include "graphics/Bloodsplat.h"
#include "graphics/ParticleWrap.h"
#include "graphics/Weather.h"

#include "HandClock.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "graphics/Camera.h"
#include "graphics/DisplayTest.h"
#include "graphics/TextureManager.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// Both must match the test window: pixelAt flips rows by HEIGHT, and litPixels sizes its buffer
// from the two.
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

const Rgba RED = {255, 0, 0, 255};
const Rgba GREEN = {0, 255, 0, 255};
const Rgba BLUE = {0, 0, 255, 255};
const Rgba WHITE = {255, 255, 255, 255};

// Counts the live slots over the whole array, as dead particles keep their place in it. An aura or
// a blood splat can be passed directly, while a beam-up or a weather is counted through the wraps
// it holds.
int aliveIn(const ParticleWrap& wrap)
{
    return static_cast<int>(std::count_if(wrap.particles, wrap.particles + wrap.params.numParticles,
                                          [](const Particle& p) { return p.life > 0; }));
}

// Common ground for the effect tests: fixture pictures, a camera at the origin, entities made by
// the real manager, and helpers that set up a view and read pixels back. Tests advance the clock
// and call draw themselves, so an effect changes just when a test tells it to.
class EffectsTest : public DisplayTest {
protected:
    // The pictures have to exist before a test builds an effect, because the effects load their
    // sprites while being constructed.
    EffectsTest()
    {
        tree.makeDir("Assets");
        const struct {
            const char* file;
            Rgba colour;
        } pictures[] = {{"rage.png", WHITE},    {"beam.png", RED},      {"snow.png", GREEN},
                        {"cowpart.png", RED},   {"meat2.png", GREEN},   {"meat3.png", BLUE},
                        {"snowflake.png", WHITE}, {"raindrop.png", BLUE}};
        for (const auto& picture : pictures)
            writePicture(tree, std::string("Assets/") + picture.file, 4, 4, picture.colour);
        camera = Camera::getInstance();
        camera->init(0.0f, 0.0f, 0.0f);
    }

    // The effects are locals of the test bodies and are gone by now, so the entities and the
    // camera they refer to can be destroyed.
    ~EffectsTest() override
    {
        EntityManager::destroyInstance();
        Camera::destroyInstance();
    }

    // The entity manager owns the result, so callers must not delete it. Height 0 is the ground
    // level from which the lift and fall tests measure.
    Entity* makeEntity(float x, float z)
    {
        Entity* entity = EntityManager::getInstance()->createNewEntity("STATIC");
        entity->getFrame()->setOrigin(x, 0.0f, z);
        return entity;
    }

    // Removes and deletes the entity as the end of a frame does.
    static void removeEntity(Entity* entity)
    {
        // This call defers the deletion and the flush carries it out. After that the caller's
        // pointer dangles.
        EntityManager::getInstance()->removeAndDeleteLater(entity);
        EntityManager::getInstance()->flushPendingRemovals();
    }

    // The play frame's view from the camera at the origin facing -z, with the
    // state the renderer leaves for the effects: blended, textured, culled,
    // no depth test.
    static void beginFrame()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // The cast keeps the aspect ratio at 1.33; integer division would give 1 and shift every
        // projected point sideways.
        gluPerspective(60.0, static_cast<double>(WIDTH) / HEIGHT, 0.1, 100.0);
        // The modelview matrix is left current, at identity, so world and eye coordinates agree
        // for pixelAt.
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // Clearing to black is what lets litPixels treat a pixel with any colour as drawn.
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
    }

    // Where a world point lands on the screen, from the top-left corner.
    static Pixel pixelAt(float x, float y, float z)
    {
        // Uses the matrices in force at the time of the call, so it must follow the drawing
        // without a change of view in between.
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble wx, wy, wz;
        gluProject(x, y, z, model, projection, viewport, &wx, &wy, &wz);
        // gluProject counts rows from the bottom. With the full window as viewport, the point (0,
        // 0, -8) gives x 400 and y 300, which becomes row 599 - 300 = 299.
        return backBufferPixel(static_cast<int>(wx), HEIGHT - 1 - static_cast<int>(wy));
    }

    // Counts pixels whose red, green or blue is above zero. Alpha is ignored. It reads the back
    // buffer, so it must run before any swap.
    static int litPixels()
    {
        std::vector<GLubyte> rgba(WIDTH * HEIGHT * 4);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int lit = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0;
        return lit;
    }

    Camera* camera = nullptr;
};

// Particles placed by hand in front of the camera, drawn without blending.
class ParticleRenderTest : public EffectsTest {
protected:
    // The base constructor has already set the camera when wrap takes it. Blending goes off after
    // beginFrame, which turns it on, so a pixel shows exactly the colour of the last particle
    // drawn there.
    ParticleRenderTest() : wrap(camera, 4) { beginFrame(); glDisable(GL_BLEND); }

    // Makes slot i live, where i must be 0 to 3 as the wrap has four slots. The height is left as
    // it was, and the tests look for the particles at height 0.
    void place(int i, float x, float z, float halfSize, const float colour[4])
    {
        Particle& p = wrap.particles[i];
        p.life = 1;
        p.position[0] = x;
        p.position[2] = z;
        p.halfSize[0] = p.halfSize[1] = halfSize;
        std::copy(colour, colour + 4, p.colour);
    }

    // Destroyed before the base destructor body runs, so the camera outlives it.
    ParticleWrap wrap;
};

const float WHITE_COLOUR[4] = {1, 1, 1, 1};

TEST_F(ParticleRenderTest, TheParticlesDrawnCycleThroughTheTexturesNearestFirstFromTheSecond)
{
    TextureManager* textures = TextureManager::getInstance();
    const char* files[] = {"Assets/cowpart.png", "Assets/meat2.png", "Assets/meat3.png"};
    GLuint names[3];
    for (int i = 0; i < 3; ++i) {
        textures->loadTexture(files[i]);
        names[i] = textures->getTexture(files[i]);
    }
    // Distances 109, 64 and 153: drawn second, first and third.
    place(0, -3.0f, -10.0f, 1.0f, WHITE_COLOUR);
    // The distances are squared: slot 0 gives 3 * 3 + 10 * 10 = 109, this one 8 * 8 = 64.
    place(1, 0.0f, -8.0f, 1.0f, WHITE_COLOUR);
    place(2, 3.0f, -12.0f, 1.0f, WHITE_COLOUR);

    // Counting draws from 0, draw n takes textures[(n + 1) % 3]: 1, 2, then 0. The three particles
    // do not overlap, so each pixel shows a single texture.
    wrap.render(camera, wrap.particles, &wrap.params, names, 3);

    EXPECT_EQ(pixelAt(0.0f, 0.0f, -8.0f), (Pixel{0, 255, 0})) << "first drawn: textures[1]";
    EXPECT_EQ(pixelAt(-3.0f, 0.0f, -10.0f), (Pixel{0, 0, 255})) << "second drawn: textures[2]";
    EXPECT_EQ(pixelAt(3.0f, 0.0f, -12.0f), (Pixel{255, 0, 0})) << "third drawn: textures[0]";
    // Rendering stores the squared distance in the particle, with no square root taken.
    EXPECT_FLOAT_EQ(wrap.particles[1].cameraDistance, 64.0f);
}

// Without a depth test the last particle drawn shows: the farthest, and of
// two at the same distance the later in the array. Dead ones are not drawn.
TEST_F(ParticleRenderTest, ParticlesAreDrawnNearestFirstTiesInArrayOrderAndOnlyTheLiveOnes)
{
    const float red[4] = {1, 0, 0, 1};
    const float green[4] = {0, 1, 0, 1};
    const float blue[4] = {0, 0, 1, 1};
    glDisable(GL_TEXTURE_2D);

    place(0, 0.0f, -5.0f, 0.5f, red);
    // Twice as far as the red one but four times its size, so it still covers red on the screen
    // and hides it when drawn later.
    place(1, 0.0f, -10.0f, 2.0f, green);
    place(2, 0.0f, -3.0f, 1.0f, blue);
    // Must follow place, which sets life to 1. The slot stays dead for the second half of the test
    // too.
    wrap.particles[2].life = 0;
    wrap.render(camera, wrap.particles, &wrap.params, nullptr, 0);
    EXPECT_EQ(pixelAt(0.0f, 0.0f, -10.0f), (Pixel{0, 255, 0}));

    beginFrame();
    // beginFrame has switched blending and texturing back on, so both are turned off again to get
    // the plain particle colours.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    place(0, 0.0f, -10.0f, 1.0f, green);
    place(1, 0.0f, -10.0f, 1.0f, red);
    wrap.render(camera, wrap.particles, &wrap.params, nullptr, 0);
    EXPECT_EQ(pixelAt(0.0f, 0.0f, -10.0f), (Pixel{255, 0, 0}));
}

TEST_F(EffectsTest, AnAuraInFrontOfTheCameraLightsTheScreen)
{
    AuraOfBerzerk aura(camera, makeEntity(0.0f, -6.0f)->getID());
    beginFrame();
    // Proves the frame starts black, so any light counted later comes from the aura.
    ASSERT_EQ(litPixels(), 0);
    // The frame is not cleared between draws, so light from all five adds up. At distance 6 the
    // view reaches about 3.5 above the centre, enough for particles released below 1.5.
    for (int i = 0; i < 5; ++i) {
        aura.draw();
        advanceClock(50);
    }
    EXPECT_GT(litPixels(), 0);
}

// The kept surface of every effect's sprite, by name: a record replaced by a
// load of the same name shows as a new surface.
std::map<std::string, const SDL_Surface*> keptSurfaces(const TextureManager* textures)
{
    std::map<std::string, const SDL_Surface*> surfaces;
    for (const std::string& sprite :
         {rageTexture, std::string("Assets/beam.png"), std::string("Assets/snow.png"), std::string("Assets/cowpart.png"),
          std::string("Assets/meat2.png"), std::string("Assets/meat3.png"),
          std::string("../Game/Assets/snowflake.png"), std::string("../Game/Assets/raindrop.png")})
        surfaces[sprite] = textures->getSurface(sprite);
    return surfaces;
}

// Every effect of a long game takes its sprites from the first load: the
// second of each kind replaces no record and so leaves no texture behind.
TEST_F(EffectsTest, AnotherEffectOfAKindLoadsNoSpriteAgain)
{
    Entity* target = makeEntity(0.0f, -6.0f);
    const struct {
        const char* kind;
        // Each call builds an effect and destroys it before returning, so the second one finds the
        // sprites in the texture manager rather than in a living effect.
        std::function<void()> make;
    } effects[] = {
        {"aura", [&] { AuraOfBerzerk(camera, target->getID()); }},
        {"beam-up", [&] { BeamUp(camera, "Assets/beam.png", "Assets/snow.png", 1.0f, target->getID()); }},
        {"blood splat", [&] { Bloodsplat(camera, target->getID()); }},
        {"weather", [&] { Weather weather(camera); }},
    };
    const TextureManager* textures = TextureManager::getInstance();
    for (const auto& effect : effects) {
        effect.make();
        // Taken after the first effect of this kind, whose loads are allowed. Sprites of kinds not
        // made yet are in both maps and compare equal.
        const std::map<std::string, const SDL_Surface*> first = keptSurfaces(textures);
        effect.make();
        EXPECT_EQ(keptSurfaces(textures), first) << effect.kind;
    }
}

TEST_F(EffectsTest, ABeamUpLiftsAndTurnsItsTargetOverItsDurationThenStops)
{
    Entity* target = makeEntity(2.0f, 3.0f);
    BeamUp beamUp(camera, "Assets/beam.png", "Assets/snow.png", 10.0f, target->getID());
    const GLFrame* frame = target->getFrame();
    EXPECT_EQ(beamUp.beamTexture, TextureManager::getInstance()->getTexture("Assets/beam.png"));
    EXPECT_EQ(beamUp.sparkleTexture, TextureManager::getInstance()->getTexture("Assets/snow.png"));

    // Half of the 10 second duration, reached in one step: height and turn follow the elapsed
    // time, not the number of draws.
    advanceClock(5000);
    beamUp.draw();
    EXPECT_FALSE(beamUp.isComplete());
    EXPECT_FLOAT_EQ(frame->origin[1], 4.0f);
    EXPECT_FLOAT_EQ(frame->origin[0], 2.0f);
    // Angle of the forward vector away from -z, about the vertical axis; an unturned target gives
    // 0.
    EXPECT_NEAR(std::atan2(-frame->forward[0], -frame->forward[2]), 0.01, 1e-5);
    EXPECT_FLOAT_EQ(frame->up[1], 1.0f);
    // The streaks start around the target's ground point in its own space.
    ASSERT_EQ(aliveIn(beamUp.beam), 1);
    EXPECT_LE(std::fabs(beamUp.beam.particles[0].position[0]), 0.5f);
    EXPECT_EQ(aliveIn(beamUp.sparkles), 1);
    EXPECT_FLOAT_EQ(beamUp.sparkles.particles[0].position[1], 6.0f);

    // Exactly 10000 ms have now passed, which is not yet more than the duration. The next 100 ms
    // tip it over.
    advanceClock(5000);
    EXPECT_FALSE(beamUp.isComplete()) << "complete only once more than the duration has passed";
    advanceClock(100);
    EXPECT_TRUE(beamUp.isComplete());
    const float forwardX = frame->forward[0];
    beamUp.draw();
    // The height is still that of the draw at 5 seconds: a finished beam-up leaves its target
    // alone instead of moving it to a final height.
    EXPECT_FLOAT_EQ(frame->origin[1], 4.0f);
    EXPECT_EQ(frame->forward[0], forwardX);
}

TEST_F(EffectsTest, ABloodsplatDropsItsBodyThenBurstsOnceAtItsGroundPoint)
{
    Entity* body = makeEntity(4.0f, -2.0f);
    Bloodsplat splat(camera, body->getID());

    advanceClock(625);
    splat.draw();
    EXPECT_FALSE(splat.burst);
    EXPECT_FLOAT_EQ(body->getFrame()->origin[1], 4.0f);
    EXPECT_EQ(aliveIn(splat), 0);

    // Brings the total to 1251 ms. The draw that finds the fall over also releases all 50 pieces.
    advanceClock(626);
    splat.draw();
    EXPECT_TRUE(splat.burst);
    ASSERT_EQ(aliveIn(splat), 50);
    // Pieces start within 1 of the body's ground point (4, -2) on both axes, with their full life
    // of 60.
    for (int i = 0; i < 50; ++i) {
        const Particle& p = splat.particles[i];
        EXPECT_GE(p.position[0], 3.0f);
        EXPECT_LE(p.position[0], 5.0f);
        EXPECT_GE(p.position[2], -3.0f);
        EXPECT_LE(p.position[2], -1.0f);
        EXPECT_EQ(p.life, 60);
    }

    // Each 100 ms step is long enough to be accepted and takes one off every life, so 59 steps
    // leave 1.
    for (int i = 0; i < 59; ++i) {
        advanceClock(100);
        splat.draw();
    }
    EXPECT_EQ(aliveIn(splat), 50);
    advanceClock(100);
    splat.draw();
    EXPECT_EQ(aliveIn(splat), 0) << "the last piece dies 60 accepted updates after the burst";
    for (int i = 0; i < 5; ++i) {
        advanceClock(100);
        splat.draw();
    }
    EXPECT_EQ(aliveIn(splat), 0) << "a splat releases only once";
    EXPECT_TRUE(splat.burst);
}

TEST_F(EffectsTest, AnAuraFollowsItsEntityAcrossTheGround)
{
    Entity* follow = makeEntity(3.0f, 7.0f);
    AuraOfBerzerk aura(camera, follow->getID());
    aura.draw();
    // An assertion, since the loop reads the first 11 slots. Each accepted update releases 11
    // particles.
    ASSERT_EQ(aliveIn(aura), 11);
    for (int i = 0; i < 11; ++i) {
        const Particle& p = aura.particles[i];
        EXPECT_EQ(p.position[0], 3.0f);
        EXPECT_EQ(p.position[2], 7.0f);
        EXPECT_GE(p.position[1], 0.0f);
        EXPECT_LT(p.position[1], 1.5f);
    }

    // Particles already released stay where they were; the new position shows in the next batch,
    // which fills slots 11 to 21.
    follow->getFrame()->setOrigin(-4.0f, 0.0f, 2.0f);
    advanceClock(50);
    aura.draw();
    ASSERT_EQ(aliveIn(aura), 22);
    for (int i = 11; i < 22; ++i) {
        EXPECT_EQ(aura.particles[i].position[0], -4.0f);
        EXPECT_EQ(aura.particles[i].position[2], 2.0f);
    }
    EXPECT_FALSE(aura.isComplete());
}

// The effects hold their entity by id: once it is deleted they finish and
// neither read nor write it (run under AddressSanitizer to see the latter).
TEST_F(EffectsTest, AnEffectWhoseEntityIsDeletedFinishesWithoutTouchingIt)
{
    Entity* lifted = makeEntity(1.0f, 1.0f);
    BeamUp beamUp(camera, "Assets/beam.png", "Assets/snow.png", 10.0f, lifted->getID());
    Entity* falling = makeEntity(2.0f, 2.0f);
    Bloodsplat splat(camera, falling->getID());
    Entity* glowing = makeEntity(3.0f, 3.0f);
    AuraOfBerzerk aura(camera, glowing->getID());

    // Short of both the splat's fall and the beam-up's 10 seconds, so all three effects are still
    // running when their entities go.
    advanceClock(300);
    beamUp.draw();
    splat.draw();
    aura.draw();
    ASSERT_FALSE(beamUp.isComplete());
    ASSERT_FALSE(splat.burst);
    ASSERT_FALSE(aura.isComplete());
    const int auraAlive = aliveIn(aura);

    removeEntity(lifted);
    removeEntity(falling);
    removeEntity(glowing);
    // At 2300 ms in total a splat with a living body would have burst into 50 pieces, while the
    // beam-up would be far from done. Both outcomes below therefore come from the deleted entity.
    advanceClock(2000);
    beamUp.draw();
    splat.draw();
    aura.draw();
    EXPECT_TRUE(beamUp.isComplete());
    EXPECT_TRUE(splat.burst);
    EXPECT_EQ(aliveIn(splat), 0);
    EXPECT_TRUE(aura.isComplete());
    // With its entity gone the aura releases nothing more.
    EXPECT_EQ(aliveIn(aura), auraAlive);
}

// A weather starts as rain; the other types are set after construction.
// Flags are toggled, so snow keeps rain's 0x10.
TEST_F(EffectsTest, WeatherTypesSetTheirFlagsPictureAndRelease)
{
    // Released is the number alive after a single draw. Type 7 is no known weather and behaves as
    // rain, and NONE still releases one particle.
    const struct {
        int type;
        std::uint32_t flags;
        const char* picture;
        int released;
    } cases[] = {
        {Weather::RAIN, 0x10, "../Game/Assets/raindrop.png", 201},
        {Weather::SNOW, 0x32, "../Game/Assets/snowflake.png", 101},
        {Weather::NONE, 0x10, "../Game/Assets/raindrop.png", 1},
        {7, 0x10, "../Game/Assets/raindrop.png", 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        Weather weather(camera);
        // Rain is checked as the constructor leaves it, without a setWeather call.
        if (c.type != Weather::RAIN)
            weather.setWeather(c.type);
        EXPECT_EQ(weather.weatherType, c.type);
        // For snow, 0x10 from the constructor with 0x22 toggled on top gives 0x32.
        EXPECT_EQ(weather.wrap.params.flags, c.flags);
        EXPECT_NE(weather.texture, 0u);
        EXPECT_EQ(weather.texture, TextureManager::getInstance()->getTexture(c.picture));
        weather.draw();
        EXPECT_EQ(aliveIn(weather.wrap), c.released);
    }
}

TEST_F(EffectsTest, WeatherFallsFromTheCameraAndLeavesLightingOn)
{
    Weather weather(camera);
    weather.setWeather(Weather::SNOW);
    // Moved away from the origin so that particles placed around the world's centre would fall
    // outside the ranges below.
    camera->setOrigin(50.0f, 7.0f, -30.0f);
    weather.draw();
    advanceClock(100);
    weather.draw();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    int fromCamera = 0;
    for (int i = 0; i < weather.wrap.params.numParticles; ++i) {
        const Particle& p = weather.wrap.particles[i];
        // Picks out one batch by its remaining life; particles of another age have already drifted
        // from their starting points.
        if (p.life != 170)
            continue;
        ++fromCamera;
        EXPECT_EQ(p.position[1], 7.0f);
        // Within 20 of the camera on each ground axis: 50 gives 30 to 70, and -30 gives -50 to
        // -10.
        EXPECT_GE(p.position[0], 30.0f);
        EXPECT_LE(p.position[0], 70.0f);
        EXPECT_GE(p.position[2], -50.0f);
        EXPECT_LE(p.position[2], -10.0f);
    }
    // Without this count the loop would pass even if no particle had a life of 170.
    EXPECT_EQ(fromCamera, 101);
}

}  // namespace

// The developer's functions that reach OpenGL (the wireframe switch, the
// scene's brightness) and the effects that load pictures, in the game's
// window on the shared X server.

#include "ScriptApiTest.h"

#include "entities/EntityParticle.h"
#include "graphics/AuraOfBerzerk.h"
#include "graphics/BeamUp.h"
#include "graphics/Bloodsplat.h"
#include "graphics/Renderer.h"
#include "graphics/TextureManager.h"
#include "graphics/Weather.h"
#include "platform/SDL_VideoWrapper.h"

#include <GL/gl.h>
#include <SDL.h>

#include <string>
#include <vector>

namespace {

using Results = std::vector<std::string>;

// Opens the game's real window with an OpenGL context and runs in the test tree's root. inTree is
// destroyed after the destructor's body but before the base class, so the tree still exists when
// the working directory is given up.
class ScriptDisplayTest : public ScriptApiTest {
protected:
    ScriptDisplayTest() : inTree(tree.root())
    {
        SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
        video->init(800, 600, 32);
        video->initGL();
    }

    ~ScriptDisplayTest() override
    {
        // The effects go with their entities, while the GL context lives.
        manager->deleteAllEntities();
        // Whatever these two release in OpenGL needs the context, so the window wrapper goes after
        // them and SDL last.
        Renderer::destroyInstance();
        TextureManager::destroyInstance();
        SDL_VideoWrapper::destroyInstance();
        SDL_Quit();
    }

    WorkingDirectory inTree;
};

TEST_F(ScriptDisplayTest, WfSwitchesWireframeOnForAnyWholeNumberButZero)
{
    struct Case {
        const char* chunk;
        GLint mode;
    };
    // The last argument is cut to a whole number, so 0.9 counts as 0 and (1, 0) as 0; a table
    // reads as 0 too. NaN is not zero and switches wireframe on.
    const Case cases[] = {
        {"wf(1)", GL_LINE}, {"wf(0)", GL_FILL}, {"wf(-3)", GL_LINE}, {"wf(0.9)", GL_FILL},
        {"wf(1, 0)", GL_FILL}, {"wf('2')", GL_LINE}, {"wf(0 / 0)", GL_LINE}, {"wf({})", GL_FILL},
    };
    for (const Case& c : cases) {
        logOf([&] { run(c.chunk); });
        // This query returns two values, one for front and one for back faces, so a single GLint
        // would be overrun.
        GLint mode[2] = {};
        glGetIntegerv(GL_POLYGON_MODE, mode);
        EXPECT_EQ(mode[0], c.mode) << c.chunk;
        EXPECT_EQ(mode[1], c.mode) << c.chunk;
    }
}

TEST_F(ScriptDisplayTest, SetgammaAddsToEveryAmbientComponentAndAppliesIt)
{
    Renderer* renderer = Renderer::getInstance();
    float start[4];
    renderer->getAmbient(start);
    run("setgamma(0.1) setgamma(0.1)");
    float now[4];
    renderer->getAmbient(now);
    GLfloat applied[4];
    // Read back from OpenGL, since a changed field in the renderer alone would not light the
    // scene.
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, applied);
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(now[k], start[k] + 0.2f) << k;
        EXPECT_FLOAT_EQ(applied[k], now[k]) << k;
    }
    // The change is relative to the last setting, not to the start: 0.2 - 0.5 leaves 0.3 below the
    // starting value.
    run("setgamma(-0.5)");
    renderer->getAmbient(now);
    EXPECT_FLOAT_EQ(now[1], start[1] - 0.3f);
}

TEST_F(ScriptDisplayTest, MakeParticleBuildsEachEffectByTheFirstLetterOfItsKind)
{
    // The order matters: make leaves its entity current, so the second cow is the caller and the
    // first is reached as the target by its id.
    CollidableEntity* target = make("COW", 2.0f, 2.0f);
    CollidableEntity* caller = make("COW", 1.0f, 1.0f);
    struct Case {
        const char* kind;
        std::function<bool(Drawable*)> isKind;
    };
    // Two kinds start with a capital, so the letter's case must not matter; none begins with n and
    // so gives the plain system.
    const Case cases[] = {
        {"Aura", [](Drawable* d) { return dynamic_cast<AuraOfBerzerk*>(d) != nullptr; }},
        {"beam", [](Drawable* d) { return dynamic_cast<BeamUp*>(d) != nullptr; }},
        {"splat", [](Drawable* d) { return dynamic_cast<Bloodsplat*>(d) != nullptr; }},
        {"Weather", [](Drawable* d) { return dynamic_cast<Weather*>(d) != nullptr; }},
        {"none", [](Drawable* d) { return dynamic_cast<ParticleWrap*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        const std::string chunk = withId(std::string("return makeParticle('") + c.kind + "', $id)", target->getID());
        Results made;
        logOf([&] { made = run(chunk); });
        ASSERT_EQ(made.size(), 1u) << chunk;
        auto* effect = dynamic_cast<EntityParticle*>(manager->getEntity(std::stoi(made[0])));
        ASSERT_NE(effect, nullptr) << chunk;
        EXPECT_TRUE(c.isKind(effect->getEffect())) << chunk;
        EXPECT_EQ(manager->getCurrentEntity(), caller) << chunk;
    }
}

TEST_F(ScriptDisplayTest, TheEffectQueriesFollowTheBeamAndTheSplatToTheirEnds)
{
    clockTicks = 100000;
    const int target = make("COW", 2.0f, 2.0f)->getID();
    Results beam;
    Results splat;
    logOf([&] {
        beam = run(withId("return makeParticle('b', $id)", target));
        splat = run(withId("return makeParticle('s', $id)", target));
    });
    ASSERT_EQ(beam.size(), 1u);
    ASSERT_EQ(splat.size(), 1u);
    const std::string beamDone = "return c_BeamUpIsComplete(" + beam[0] + ")";
    const std::string splatDone = "return c_BloodsplatIsComplete(" + splat[0] + ")";
    auto* splatEntity = static_cast<EntityParticle*>(manager->getEntity(std::stoi(splat[0])));

    splatEntity->draw();
    EXPECT_EQ(run(beamDone), Results{"false"});
    EXPECT_EQ(run(splatDone), Results{"false"});
    // Asked of the other effect, each answers false.
    EXPECT_EQ(logOf([&] { EXPECT_EQ(run("return c_BeamUpIsComplete(" + splat[0] + ")"), Results{"false"}); })
                  .find("is not a beam-up\n") != std::string::npos,
              true);

    // The splat is drawn once at the start and again 2000 ticks later, and is then complete. The
    // test does not draw the beam at all; its query goes by the clock, and 2000 + 8500 = 10500
    // ticks is past its ten seconds.
    clockTicks += 2000;
    splatEntity->draw();
    EXPECT_EQ(run(splatDone), Results{"true"}) << "the body has landed";
    EXPECT_EQ(run(beamDone), Results{"false"});
    clockTicks += 8500;
    EXPECT_EQ(run(beamDone), Results{"true"}) << "ten seconds have passed";
}

TEST_F(ScriptDisplayTest, ParticleRefusesEffectsThatHoldTheirSystemsInside)
{
    const int target = make("COW", 2.0f, 2.0f)->getID();
    for (const char* kind : {"beam", "weather"}) {
        Results made;
        logOf([&] { made = run(withId(std::string("return makeParticle('") + kind + "', $id)", target)); });
        ASSERT_EQ(made.size(), 1u) << kind;
        // The id and the values are good, so the refusal comes from the kind of effect alone.
        const std::string log = logOf([&] { run("particle(" + made[0] + ", 'c', 1, 2, 3, 4)"); });
        EXPECT_NE(log.find("particle: entity " + made[0] + " is not a particle system\n"), std::string::npos) << kind;
    }
}

}  // namespace

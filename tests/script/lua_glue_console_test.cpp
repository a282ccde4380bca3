// The developer's functions that print, run scripts, toggle the alien's
// invisibility and invincibility and make and tune particle effects, called
// from Lua; the console is a real one on SDL's dummy video driver.

#include "ScriptApiTest.h"

#include "entities/Alien.h"
#include "entities/EntityParticle.h"
#include "game/GlobalState.h"
#include "game/HudManager.h"
#include "graphics/ParticleWrap.h"

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Results = std::vector<std::string>;

// Gives each test a working console on a plain software surface. The script functions print
// through the shared console pointer, which the constructor sets and the destructor clears; the
// tests read the text back from the console's line buffers.
class ScriptConsoleTest : public ScriptApiTest {
protected:
    ScriptConsoleTest()
    {
        // SDL reads this variable when SDL_Init starts the video system, so it has to be set
        // before that call.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        EXPECT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Surface* screen = SDL_SetVideoMode(800, 600, 32, SDL_SWSURFACE);
        EXPECT_NE(screen, nullptr) << SDL_GetError();
        // One row of 256 cells of 8 by 14 pixels, 2048 pixels wide and solid white. CON_Init takes
        // the font as a file name, so the sheet must be saved before the console is made.
        SDL_Surface* sheet = SDL_CreateRGBSurface(SDL_SWSURFACE, 256 * 8, 14, 24, 0xFF0000, 0xFF00, 0xFF, 0);
        SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));
        const std::string font = tree.path("ConsoleFont.bmp");
        SDL_SaveBMP(sheet, font.c_str());
        SDL_FreeSurface(sheet);
        const SDL_Rect area{0, 0, 800, 300};
        console = CON_Init(font.c_str(), screen, 100, area);
        EXPECT_NE(console, nullptr);
    }

    ~ScriptConsoleTest() override
    {
        // The console draws on the screen surface that SDL_Quit frees, so it goes first. Clearing
        // the pointer keeps later tests from printing to a freed console.
        if (console)
            CON_Destroy(console);
        console = nullptr;
        SDL_Quit();
        unsetenv("SDL_VIDEODRIVER");
    }

    // The console's lines, oldest first, from the first that is not empty.
    std::vector<std::string> consoleLines() const
    {
        // Index 0 is the newest line, so the walk goes down from the highest. Empty lines are
        // dropped only until text is found: "b", "", "a", "" from index 0 up gives a, an empty
        // line and b.
        std::vector<std::string> lines;
        for (int k = console->TotalConsoleLines - 1; k >= 0; --k) {
            if (console->ConsoleLines[k][0] != '\0' || !lines.empty())
                lines.push_back(console->ConsoleLines[k]);
        }
        return lines;
    }

    // What the chunk writes to the console, which is emptied first; its
    // results are kept in lastResults.
    std::vector<std::string> printedBy(const std::string& chunk)
    {
        for (int k = 0; k < console->TotalConsoleLines; ++k)
            console->ConsoleLines[k][0] = '\0';
        lastResults = run(chunk);
        return consoleLines();
    }

    // An effect entity holding a plain particle system; not current.
    EntityParticle* makeSystem()
    {
        // createNewEntity makes the new entity current, so the caller is remembered and put back;
        // scripts then have to name the effect by id.
        Entity* caller = manager->getCurrentEntity();
        auto* effect = static_cast<EntityParticle*>(manager->createNewEntity("PARTICLE"));
        effect->setParticle(nullptr, EntityParticle::PARTICLE_WRAP, -1, 10);
        manager->setCurrentEntity(caller);
        return effect;
    }

    Results lastResults;
};

ParticleParams& paramsOf(EntityParticle* effect)
{
    // The cast is unchecked: the effect must have been set up as PARTICLE_WRAP, as makeSystem
    // does. The reference reaches into the live effect, so tests both read a script's changes and
    // set starting values through it.
    return static_cast<ParticleWrap*>(effect->getEffect())->params;
}

// c_print writes its last argument, and a table comes out as nil. The percent signs would show up
// any use of the text as a printf format.
TEST_F(ScriptConsoleTest, PrintingPassesTheScriptsTextAsItStands)
{
    EXPECT_EQ(printedBy("c_print('100% sure %s %n')"), std::vector<std::string>{"100% sure %s %n"});
    EXPECT_EQ(printedBy("c_print(12.5)"), std::vector<std::string>{"12.5"});
    EXPECT_EQ(printedBy("c_print({})"), std::vector<std::string>{"nil"});
    EXPECT_EQ(printedBy("c_print('ignored', 'last')"), std::vector<std::string>{"last"});

    // cout adds no line break and writes nothing for a table, so the only newline is the one the
    // script passes.
    EXPECT_EQ(logOf([this] { run("cout('50% %d%n') cout(7) cout({}) cout('\\n')"); }), "50% %d%n7\n");
    EXPECT_EQ(run("return c_GetScriptBasePath()"), Results{"\"..\\Lua Scripts\\\""});
    EXPECT_EQ(run("return c_RaiseAssertion('anything', 1)"), Results{});

    // Without a console nothing is printed, and nothing breaks.
    ConsoleInformation* held = console;
    // Put back afterwards so that the destructor can free the console. The chunk calls i() as well
    // because it prints too.
    console = nullptr;
    run("c_print('nowhere') i()");
    console = held;
}

// doscript looks in the Lua Scripts folder beside the working directory. Two good calls bring the
// counter to 2, so the file runs anew each time; the table and the missing file leave it there.
TEST_F(ScriptConsoleTest, DoscriptRunsAFileOfTheScriptsFolder)
{
    tree.makeDir("Game");
    tree.write("Lua Scripts/set.lua", "ranScript = (ranScript or 0) + 1");
    const WorkingDirectory inGame(tree.path("Game"));
    run("doscript('set.lua') doscript('set.lua') doscript({}) doscript('missing.lua')");
    EXPECT_EQ(run("return ranScript"), Results{"2"});
}

// Each call flips a state and prints the one it reached. v() changes the alien itself, i() a flag
// in the shared HudManager, which the second call leaves off again.
TEST_F(ScriptConsoleTest, VAndIToggleTheAlienAndTheHudAndSaySo)
{
    logOf([this] { run("c_AlienSetTheAlien(c_EntityCreate('ALIEN'))"); });
    ASSERT_NE(theAlien, nullptr);
    EXPECT_EQ(printedBy("v()"), std::vector<std::string>{"Alien is invisible"});
    EXPECT_EQ(theAlien->invisible, 1);
    EXPECT_EQ(printedBy("v()"), std::vector<std::string>{"Alien not invisible"});
    EXPECT_EQ(theAlien->invisible, 0);

    EXPECT_EQ(printedBy("i()"), std::vector<std::string>{"Alien is invincible"});
    EXPECT_TRUE(HudManager::getInstance()->isInvincible());
    EXPECT_EQ(printedBy("i()"), std::vector<std::string>{"Alien is NOT invincible"});
    EXPECT_FALSE(HudManager::getInstance()->isInvincible());
}

TEST_F(ScriptConsoleTest, MakeParticleLeavesTheCallerCurrentAndCreatesNothingForABadKindOrTarget)
{
    const int stale = staleId();
    CollidableEntity* caller = make("COW", 1.0f, 1.0f);
    const std::size_t held = manager->getEntities().size();
    struct Case {
        std::string chunk;
        bool hasResult;
        std::size_t created;
        std::vector<std::string> printed;
    };
    // The kind is told by its first letter, in either case. An unknown letter, or a beam, aura or
    // splat with no target, still adds an entity but returns no id; a table, a function, a stale
    // id or NaN stops the call before that. With no arguments there is a result but no entity.
    const Case cases[] = {
        {"return makeParticle()", true, 0, {}},
        {"return makeParticle('Normal')", true, 1, {}},
        {"return makeParticle('n', $id)", true, 1, {}},
        {"return makeParticle('xyz')", false, 1, {"FRAME NO WORKEE!!!!"}},
        {"return makeParticle('')", false, 1, {"FRAME NO WORKEE!!!!"}},
        {"return makeParticle('beam')", false, 1, {}},
        {"return makeParticle('aura')", false, 1, {"FRAME NO WORKEE!!!!"}},
        {"return makeParticle('Splat')", false, 1, {"FRAME NO WORKEE!!!!"}},
        {"return makeParticle({})", false, 0, {}},
        {"return makeParticle(print, $id)", false, 0, {}},
        {"return makeParticle('aura', " + std::to_string(stale) + ")", false, 0, {}},
        {"return makeParticle('n', 0 / 0)", false, 0, {}},
    };
    std::size_t expected = held;
    for (const Case& c : cases) {
        std::vector<std::string> printed;
        Results results;
        logOf([&] {
            printed = printedBy(withId(c.chunk, caller->getID()));
            results = lastResults;
        });
        // Entities stay from row to row, so the expected count adds up.
        expected += c.created;
        EXPECT_EQ(results.size(), c.hasResult ? 1u : 0u) << c.chunk;
        EXPECT_EQ(printed, c.printed) << c.chunk;
        EXPECT_EQ(manager->getEntities().size(), expected) << c.chunk;
        EXPECT_EQ(manager->getCurrentEntity(), caller) << c.chunk;
        if (c.created && c.hasResult) {
            const Entity* made = manager->getEntity(std::stoi(results[0]));
            ASSERT_NE(made, nullptr) << c.chunk;
            EXPECT_EQ(made->getType(), &Entity::Type::PARTICLE);
            EXPECT_NE(static_cast<const EntityParticle*>(made)->getEffect(), nullptr) << c.chunk;
        }
    }
}

TEST_F(ScriptConsoleTest, ParticleSetsTheFieldsOfItsCodeFromWholeValuesInOrder)
{
    EntityParticle* effect = makeSystem();
    ParticleParams& p = paramsOf(effect);
    struct Case {
        const char* call;  // after the entity id
        std::function<std::vector<float>(const ParticleParams&)> fields;
        std::vector<float> expected;
    };
    // Each component has a pair: column 0 is set by the plain code, such as c, and column 1 by the
    // one ending in r, such as cr.
    const auto colourColumn = [](const float (&pairs)[4][2], int column) {
        return std::vector<float>{pairs[0][column], pairs[1][column], pairs[2][column], pairs[3][column]};
    };
    const auto axesColumn = [](const float (&pairs)[3][2], int column) {
        return std::vector<float>{pairs[0][column], pairs[1][column], pairs[2][column]};
    };
    // In the cr row 5.9 and -6.9 are cut towards zero to 5 and -6, '7' is read as a number, and
    // the component not given keeps 0. The p row's fourth value has no field and is dropped. lifer
    // and emitr break the pattern of the r codes: each sets two different fields at once.
    const Case cases[] = {
        {"'c', 1, 2, 3, 4", [&](const ParticleParams& q) { return colourColumn(q.colour, 0); }, {1, 2, 3, 4}},
        {"'cr', 5.9, -6.9, '7'", [&](const ParticleParams& q) { return colourColumn(q.colour, 1); }, {5, -6, 7, 0}},
        {"'cacc', 1, 2, 3, 4", [&](const ParticleParams& q) { return colourColumn(q.colourAccel, 0); }, {1, 2, 3, 4}},
        {"'caccr', 4, 3, 2, 1", [&](const ParticleParams& q) { return colourColumn(q.colourAccel, 1); }, {4, 3, 2, 1}},
        {"'cfl', 1, 1, 1, 1", [&](const ParticleParams& q) { return colourColumn(q.colourChange, 0); }, {1, 1, 1, 1}},
        {"'cflr', 2, 2", [&](const ParticleParams& q) { return colourColumn(q.colourChange, 1); }, {2, 2, 0, 0}},
        {"'p', 7, 8, 9, 10", [](const ParticleParams& q) { return std::vector<float>(q.emitter, q.emitter + 3); },
         {7, 8, 9}},
        {"'poff', 1, 2, 3", [&](const ParticleParams& q) { return axesColumn(q.posOffset, 0); }, {1, 2, 3}},
        {"'poffr', 3, 2, 1", [&](const ParticleParams& q) { return axesColumn(q.posOffset, 1); }, {3, 2, 1}},
        {"'v', 1, 2, 3", [&](const ParticleParams& q) { return axesColumn(q.velocity, 0); }, {1, 2, 3}},
        {"'vr', 4, 5, 6", [&](const ParticleParams& q) { return axesColumn(q.velocity, 1); }, {4, 5, 6}},
        {"'a', 1, 2, 3", [&](const ParticleParams& q) { return axesColumn(q.accel, 0); }, {1, 2, 3}},
        {"'ar', 4, 5, 6", [&](const ParticleParams& q) { return axesColumn(q.accel, 1); }, {4, 5, 6}},
        {"'f', 1, 2, 3", [&](const ParticleParams& q) { return axesColumn(q.accelJitter, 0); }, {1, 2, 3}},
        {"'fr', 4, 5, 6", [&](const ParticleParams& q) { return axesColumn(q.accelJitter, 1); }, {4, 5, 6}},
        {"'lifer', 30, 10", [](const ParticleParams& q) { return std::vector<float>{float(q.life[0]), float(q.life[1])}; },
         {30, 10}},
        {"'emitr', 5, 2", [](const ParticleParams& q) { return std::vector<float>{float(q.emitBase), float(q.emitRange)}; },
         {5, 2}},
        {"'isize', 2, 3", [](const ParticleParams& q) { return std::vector<float>{q.initialSize[0], q.initialSize[1]}; },
         {2, 3}},
        {"'sizeacc', 1, 2",
         [](const ParticleParams& q) { return std::vector<float>{q.sizeAccel[0][0], q.sizeAccel[1][0]}; }, {1, 2}},
        {"'sizeaccr', 3, 4",
         [](const ParticleParams& q) { return std::vector<float>{q.sizeAccel[0][1], q.sizeAccel[1][1]}; }, {3, 4}},
        {"'delays', 2, 1", [](const ParticleParams& q) { return std::vector<float>{q.createDelay, q.updateDelay}; },
         {2, 1}},
    };
    for (const Case& c : cases) {
        // Assigned in place, so p still refers to the effect's own parameters and one row's values
        // cannot pass for the next row's.
        p = ParticleParams();
        const std::string chunk = "particle(" + std::to_string(effect->getID()) + ", " + c.call + ")";
        EXPECT_TRUE(printedBy(chunk).empty()) << chunk;
        EXPECT_EQ(c.fields(p), c.expected) << chunk;
    }

    // Values not given leave their fields as they were; codes that name no
    // field change nothing.
    p = ParticleParams();
    // particle stores whole numbers, so it could not have written these fractions; finding them
    // again shows that the fields were left alone.
    p.colour[2][0] = 0.5f;
    p.colour[3][0] = 0.75f;
    // No reset between calls: the first sets 1 and 2 and the others must keep them. cx and px
    // begin like real codes but must not match, and sflag without its third value does nothing.
    for (const char* call : {"'c', 1, 2", "'cx', 9, 9, 9, 9", "'px', 9", "'zz', 9", "'sflag', 4"}) {
        run("particle(" + std::to_string(effect->getID()) + ", " + call + ")");
        EXPECT_EQ(colourColumn(p.colour, 0), (std::vector<float>{1, 2, 0.5f, 0.75f})) << call;
        EXPECT_EQ(p.flags, 0u) << call;
    }
}

TEST_F(ScriptConsoleTest, ParticleSetsClearsAndTogglesFlagBits)
{
    EntityParticle* effect = makeSystem();
    ParticleParams& p = paramsOf(effect);
    const std::string id = std::to_string(effect->getID());
    struct Case {
        std::uint32_t before;
        const char* call;
        std::uint32_t after;
    };
    // sflag takes a mask and whether to set or clear it, tflag flips it, and the bits outside the
    // mask stay. From 0x03, clearing 6 leaves 0x01, although bit 4 was already off.
    const Case cases[] = {
        {0x10, "'sflag', 16, 0", 0x00}, {0x00, "'sflag', 16, 0", 0x00}, {0x01, "'sflag', 16, 1", 0x11},
        {0x11, "'tflag', 16", 0x01},    {0x01, "'tflag', 16", 0x11},    {0x03, "'sflag', 6, 0", 0x01},
    };
    for (const Case& c : cases) {
        p.flags = c.before;
        run("particle(" + id + ", " + c.call + ")");
        EXPECT_EQ(p.flags, c.after) << c.call << " from " << c.before;
    }
}

TEST_F(ScriptConsoleTest, ParticleGivesTheHelpTextAndChangesNothingForABadCall)
{
    EntityParticle* system = makeSystem();
    auto* beam = static_cast<EntityParticle*>(manager->createNewEntity("PARTICLE"));
    CollidableEntity* cow = make("COW", 1.0f, 1.0f);
    const std::string id = std::to_string(system->getID());
    // In the last two calls the 1 before the bad value is good by itself, yet colour must stay 0:
    // particle checks its values before it stores one.
    const std::vector<std::string> calls = {
        "particle()",
        "particle(" + id + ")",
        "particle(" + id + ", 'c')",
        "particle(" + id + ", {}, 1)",
        "particle(" + std::to_string(beam->getID()) + ", 'c', 1)",
        "particle(" + std::to_string(cow->getID()) + ", 'c', 1)",
        "particle(" + std::to_string(staleId()) + ", 'c', 1)",
        "particle(" + id + ", 'c', 1, 'two')",
        "particle(" + id + ", 'c', 1, 1e300)",
    };
    for (const std::string& call : calls) {
        std::vector<std::string> printed;
        logOf([&] { printed = printedBy(call); });
        ASSERT_FALSE(printed.empty()) << call;
        EXPECT_EQ(printed.back().rfind(" ---format: particle(particle code, type, <arg>s )", 0), 0u) << call;
        EXPECT_EQ(paramsOf(system).colour[0][0], 0.0f) << call;
    }
    // The control characters stay inside the first line, so they do not add to the 17. A value
    // that does not convert gets another opening line than a missing one.
    const std::vector<std::string> help = printedBy("particle()");
    ASSERT_EQ(help.size(), 17u);
    EXPECT_EQ(help[0], "ERROR: this Invalid params \n\r\tHow-to use this function:\n\n\r");
    const std::vector<std::string> wrong = printedBy("particle(" + id + ", 'c', 1, 'two')");
    EXPECT_EQ(wrong.front().rfind("ERROR: this function returned wrong ", 0), 0u);
}

}  // namespace

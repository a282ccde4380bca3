// Timers, tiles and shadow, sound and music, the effect queries and the
// level's statistics, called from Lua.

#include "ScriptApiTest.h"

#include "Wave.h"
#include "core/BitArray.h"
#include "entities/EntityParticle.h"
#include "game/Game.h"
#include "sound/SoundManager.h"
#include "world/Tile.h"
#include "world/World.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Results = std::vector<std::string>;

// The results are compared whole and as text: {} demands that the chunk returns nothing at all,
// and {"nil", "nil"} demands two values, not one.
struct Case {
    std::string chunk;
    Results results;
    const char* logged = "";  // a part of the log, or "" for no error line
};

// The tests hand check() tables of chunks and set the clock, the world or the current entity in
// C++ between the tables. What Lua returns, what it logs and what the C++ side then holds are each
// compared.
class ScriptWorldTest : public ScriptApiTest {
protected:
    // Runs each case's chunk and checks its results and its log.
    void check(const std::vector<Case>& cases)
    {
        // The cases run in order on one fixture, so a case sees what the earlier ones did: a timer
        // reset in one row reads 0 in the next.
        for (const Case& c : cases) {
            // The chunk runs inside logOf, so the log searched below is this case's own. EXPECT
            // lets the remaining cases run after a failure.
            const std::string log = logOf([&] { EXPECT_EQ(run(c.chunk), c.results) << c.chunk; });
            if (*c.logged)
                EXPECT_NE(log.find(c.logged), std::string::npos) << c.chunk << " logged:\n" << log;
            else
                EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << c.chunk << " logged:\n" << log;
        }
    }
};

// Time is the fixture's clockTicks, a thousand to the second, which moves only when the test moves
// it, so the readings are exact.
TEST_F(ScriptWorldTest, TimersAreKeptByNameAndEntityIdAndAMissingOneReadsAsZero)
{
    // The clock starts away from zero so that a timer counting from zero would show: it would read
    // 11.5 below, not 1.5.
    clockTicks = 10000;
    check({
        {"c_TimerCreate('alert', 3)", {}},
        {"c_TimerCreate('alert', 4)", {}},
    });
    clockTicks += 1500;
    // With 'x' and 'y' in front, the last two arguments still name the timer, and the id 4.7 is
    // cut to 4. Names are case-sensitive, and a reset of one timer leaves the other with the same
    // name at 1.5.
    check({
        {"return c_TimerGetElapsedSeconds('alert', 3)", {"1.5"}},
        // Creating it again leaves it running.
        {"c_TimerCreate('alert', 3) return c_TimerGetElapsedSeconds('alert', 3)", {"1.5"}},
        {"c_TimerReset('alert', 3) return c_TimerGetElapsedSeconds('alert', 3)", {"0"}},
        {"return c_TimerGetElapsedSeconds('alert', 4)", {"1.5"}},
        {"return c_TimerGetElapsedSeconds('x', 'y', 'alert', 4.7)", {"1.5"}},
        {"return c_TimerGetElapsedSeconds('Alert', 4)", {"0"},
         "Tried to get NULL timer: entityID=4 timerName=Alert\n"},
        {"return c_TimerGetElapsedSeconds('alert', 5)", {"0"},
         "Tried to get NULL timer: entityID=5 timerName=alert\n"},
        {"c_TimerReset('never', 3)", {}, "c_TimerReset: no timer entityID=3 timerName=never\n"},
        {"return c_TimerGetElapsedSeconds({}, 3)", {"0"}, "c_TimerGetElapsedSeconds: no timer name given\n"},
        {"return c_TimerGetElapsedSeconds('alert', 0 / 0)", {"0"}, "is not a whole number within range\n"},
        {"c_TimerCreate('alert')", {}, "c_TimerCreate: no timer name given\n"},
    });
    // Timer 3 was reset at 11500 ticks, so 250 more give 0.25; without that reset it would read
    // 1.75.
    clockTicks += 250;
    EXPECT_EQ(run("return c_TimerGetElapsedSeconds('alert', 3)"), Results{"0.25"});
}

// Goes through three states of the world: tiles of size 1, tiles of size 2, and no tiles. The
// entity queries answer for the entity made last.
TEST_F(ScriptWorldTest, TileQueriesCutTowardZeroAndAnEmptyWorldGivesZero)
{
    World* world = World::getInstance();
    world->getTile(3, 8)->amplification = 2.5f;
    world->getTile(3, 8)->roofHeight = 1;
    // One bit per tile, the one of tile (6, 2) set.
    BitArray map;
    bitArrayInit(map, 13);
    // The bits run row by row, ten tiles to a row, so tile (6, 2) has bit 26.
    bitArraySet(map, 2 * 10 + 6, true);
    bitArraySet(map, 99, false);
    world->setShadowMap(map, 1.0f, 1.0f);
    // Position (6.5, 2.5) is cut to tile (6, 2), whose bit is set. The next cow stands one row
    // further on, at bit 36, which is clear.
    make("COW", 6.5f, 2.5f);
    EXPECT_EQ(run("return c_EntityIsShadowed()"), Results{"true"});
    make("COW", 6.5f, 3.5f);
    EXPECT_EQ(run("return c_EntityIsShadowed()"), Results{"false"});
    // Cutting gives tile (3, 8), the one prepared above; rounding would give (4, 8). Its shadow
    // comes from the roof, as its bit is clear.
    make("COW", 3.7f, 8.2f);
    // The -0.5 becomes 0, where rounding down would give -1. Of four arguments the last two count,
    // and a numeric string is accepted. NaN and 1e300 fit no integer, so both coordinates become 0
    // and an error is logged.
    check({
        {"return c_GetTileDimensions()", {"1"}},
        {"return c_ConvertWorldToTileCoordinates(2.5, -0.5)", {"2", "0"}},
        {"return c_ConvertWorldToTileCoordinates(9, 9, 7.9, '4.2')", {"7", "4"}},
        {"return c_ConvertWorldToTileCoordinates(0 / 0, 1)", {"0", "0"}, "lies on no tile coordinate within range\n"},
        {"return c_ConvertWorldToTileCoordinates(1e300, 1)", {"0", "0"}, "lies on no tile coordinate within range\n"},
        {"return c_EntityGetTileCoordinates()", {"3", "8"}},
        {"return c_EntityGetTileAmplification()", {"2.5"}},
        // A roofed tile is always in shadow.
        {"return c_EntityIsShadowed()", {"true"}},
    });
    // Tile (-1, 4) lies outside the world: its coordinates are still reported, but its
    // amplification reads as 0, without an error.
    make("COW", -1.0f, 4.0f);
    check({
        {"return c_EntityGetTileAmplification()", {"0"}},
        {"return c_EntityGetTileCoordinates()", {"-1", "4"}},
    });

    // Positions are now divided by the tile size before the cut: 5 / 2 = 2.5 gives 2 and 3.9 / 2 =
    // 1.95 gives 1.
    world->create(4, 4, 2.0f);
    make("COW", 5.0f, 3.9f);
    check({
        {"return c_GetTileDimensions()", {"2"}},
        {"return c_ConvertWorldToTileCoordinates(5, 3.9)", {"2", "1"}},
        {"return c_EntityGetTileCoordinates()", {"2", "1"}},
    });

    // With no world the tile size is 0, so the conversions must answer without dividing by it. The
    // cow is still current, and no error may be logged.
    world->unload();
    check({
        {"return c_GetTileDimensions()", {"0"}},
        {"return c_ConvertWorldToTileCoordinates(5, 3.9)", {"0", "0"}},
        {"return c_EntityGetTileCoordinates()", {"0", "0"}},
        {"return c_EntityGetTileAmplification()", {"0"}},
    });

    // Without a current entity the coordinates are two nils, so a script can tell this from tile
    // (0, 0).
    manager->setCurrentEntity(nullptr);
    check({
        {"return c_EntityGetTileAmplification()", {"0"}, "no current entity\n"},
        {"return c_EntityGetTileCoordinates()", {"nil", "nil"}, "no current entity\n"},
        {"return c_EntityIsShadowed()", {"false"}, "no current entity\n"},
    });
}

TEST_F(ScriptWorldTest, EffectQueriesAnswerFalseForEntitiesThatHoldNoSuchEffect)
{
    const int cow = make("COW", 1.0f, 1.0f)->getID();
    // This particle entity never has setParticle called on it, while the next one is given a null
    // particle. Both must be refused by the effect queries.
    const int bare = manager->createNewEntity("PARTICLE")->getID();
    auto* plain = static_cast<EntityParticle*>(manager->createNewEntity("PARTICLE"));
    plain->setParticle(nullptr, EntityParticle::PARTICLE_WRAP, -1, 10);
    const int stale = staleId();
    for (const char* function : {"c_BeamUpIsComplete", "c_BloodsplatIsComplete"}) {
        const std::string call = std::string("return ") + function + "($id)";
        check({
            {withId(call, cow), {"false"}, "is not a particle entity\n"},
            {withId(call, bare), {"false"}, " is not a "},
            {withId(call, plain->getID()), {"false"}, " is not a "},
            {withId(call, stale), {"false"}, "no entity with id"},
        });
    }
}

TEST_F(ScriptWorldTest, StatisticsAreSetAndIncrementedByWholeNumbers)
{
    // Fractions are cut, so 61.9 stores 61 and 2.9 adds 2. Negative steps are allowed, even below
    // zero. Of (9, 2) only the last argument counts. NaN and 2^31, one more than the largest int,
    // are refused and leave the earlier values standing.
    check({
        {"c_SetTimeStat(61.9)", {}},
        {"c_IncrementTimesSpottedStat(2.9) c_IncrementTimesSpottedStat(1)", {}},
        {"c_IncrementTimesHeardStat(-2)", {}},
        {"c_IncrementAbductedStat(4) c_IncrementAbductedStat(-1)", {}},
        {"c_IncrementCattleAbducted(9, 2)", {}},
        {"c_IncrementCattleAbducted(0 / 0)", {}, "is not a whole number within range\n"},
        {"c_SetTimeStat(2^31)", {}, "is not a whole number within range\n"},
    });
    const OutroScreen& stats = Game::getInstance()->stats;
    EXPECT_EQ(stats.getTime(), 61);
    EXPECT_EQ(stats.getTimesSpotted(), 3);
    EXPECT_EQ(stats.getTimesHeard(), -2);
    EXPECT_EQ(stats.getRednecksAbducted(), 3);
    EXPECT_EQ(stats.getCattleMutilated(), 2);
}

TEST_F(ScriptWorldTest, StatisticsStayAtTheEndsOfTheirRange)
{
    const OutroScreen& stats = Game::getInstance()->stats;
    // Pairs each Lua function with the getter of the count it changes, so that one loop covers
    // them all.
    const struct {
        const char* function;
        int (OutroScreen::*get)() const;
    } statistics[] = {
        {"c_IncrementAbductedStat", &OutroScreen::getRednecksAbducted},
        {"c_IncrementTimesSpottedStat", &OutroScreen::getTimesSpotted},
        {"c_IncrementTimesHeardStat", &OutroScreen::getTimesHeard},
        {"c_IncrementCattleAbducted", &OutroScreen::getCattleMutilated},
    };
    for (const auto& statistic : statistics) {
        const std::string f = statistic.function;
        // The second step would overflow; the count must stay at the maximum and not wrap round to
        // a negative number.
        run(f + "(2147483647) " + f + "(1)");
        EXPECT_EQ((stats.*statistic.get)(), 2147483647) << f;
        // From the maximum the first step leads to 0, the second to the minimum, and the third
        // must stay there.
        run(f + "(-2147483647) " + f + "(-2147483648) " + f + "(-2147483648)");
        // The minimum is written as a difference because 2147483648 does not fit an int.
        EXPECT_EQ((stats.*statistic.get)(), -2147483647 - 1) << f;
        // The step that was cut off is not remembered: -2147483648 + 2147483647 is -1.
        run(f + "(2147483647)");
        EXPECT_EQ((stats.*statistic.get)(), -1) << f << ": the way back from the end is exact";
    }
}

// Sound on OpenAL Soft's null driver, from files in Assets/Sounds of the
// test's folder.
class ScriptSoundTest : public ScriptWorldTest {
protected:
    ScriptSoundTest() : inTree(tree.root())
    {
        // At 22050 Hz these 2205 samples last 0.1 s; 0.2 radians a sample make a tone of about 702
        // Hz, at half of full scale.
        Signal tone(2205);
        for (std::size_t k = 0; k < tone.size(); ++k)
            tone[k] = 0.5f * float(std::sin(k * 0.2));
        EXPECT_TRUE(writeWavMono16(tree.path("Assets/Sounds/beep.wav"), tone, 22050));
        // Needs sox and oggenc on the path. The && makes a failure of either one show in the exit
        // status checked below.
        const std::string command = "sox -n -r 44100 -b 16 -c 1 '" + tree.path("track.wav") +
                                    "' synth 0.5 sine 440 && oggenc -Q -o '" +
                                    tree.path("Assets/Sounds/track.ogg") + "' '" + tree.path("track.wav") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A member of the derived class, it is destroyed before the tree of the base class whose root
    // it was given.
    WorkingDirectory inTree;
};

TEST_F(ScriptSoundTest, EffectsLoadOncePlayFlatOrAtTheCurrentEntityAndStop)
{
    SoundManager* sound = SoundManager::getInstance();
    // Kept as text to compare with the second load. An id of 0 means that loading failed, and the
    // assertion then ends the test.
    const std::string id = run("return c_LoadSound('beep.wav')")[0];
    ASSERT_NE(id, "0");
    check({
        {"return c_LoadSound('beep.wav')", {id}},
        {"return c_LoadSound({})", {}, "c_LoadSound: no file name given\n"},
        {"return c_PlaySound(424242, 64, 0, 0)", {"0"}},
        {"return c_PlaySound(0 / 0, 64, 0, 0)", {"0"}, "is not a whole number within range\n"},
        {withId("return c_PlaySound($id, 64, 1e300, 0)", std::stoi(id)), {"0"}, "is not a whole number within range\n"},
    });
    const std::string flat = withId("return c_PlaySound($id, 64, 0, 0)", std::stoi(id));
    // Playing returns a source, not the sound's id; c_StopSound and isPlaying take this number.
    const unsigned source = unsigned(std::stoul(run(flat)[0]));
    EXPECT_NE(source, 0u);
    EXPECT_TRUE(sound->isPlaying(source));
    run("c_StopSound(" + std::to_string(source) + ")");
    EXPECT_FALSE(sound->isPlaying(source));

    const std::string relative = withId("return c_PlaySoundRelative($id, 64, 0, 99)", std::stoi(id));
    make("COW", 2.0f, 3.0f);
    EXPECT_NE(run(relative), Results{"0"});
    // Its fourth value is taken and ignored, whatever it is.
    for (const char* extra : {"0 / 0", "{}", "1e300"}) {
        const std::string call = withId("return c_PlaySoundRelative($id, 64, 0, ", std::stoi(id)) + extra + ")";
        const std::string log = logOf([&] { EXPECT_NE(run(call), Results{"0"}) << call; });
        EXPECT_EQ(log.find("<ERROR>"), std::string::npos) << call << " logged:\n" << log;
    }
    // A console line between frames may find no entity current.
    manager->setCurrentEntity(nullptr);
    // The very call that played above now gives 0, so the missing entity alone is the cause.
    check({{relative, {"0"}, "c_PlaySoundRelative: no current entity\n"}});
}

TEST_F(ScriptSoundTest, MusicLoadsToTheIdThatPlayMusicTakesAndLoopsForAnyFlagButZero)
{
    SoundManager* sound = SoundManager::getInstance();
    const std::string id = run("return c_LoadMusic('track.ogg')")[0];
    ASSERT_NE(id, "0");
    EXPECT_EQ(run("return c_LoadMusic('track.ogg')"), Results{id});
    check({{"return c_LoadMusic()", {}, "c_LoadMusic: no file name given\n"}});
    struct Play {
        const char* call;
        int volume;
        bool loops;
    };
    // The volume 70.9 is cut to 70, but the flag is not cut to a whole number: 0.5 would then
    // become 0 and the track would not loop.
    for (const Play& p : {Play{"c_PlayMusic($id, 50, 0.5)", 50, true}, Play{"c_PlayMusic($id, 70.9, 0)", 70, false},
                          Play{"c_PlayMusic($id, 30, -1)", 30, true}}) {
        run(withId(p.call, std::stoi(id)));
        EXPECT_EQ(std::to_string(sound->getCurrentMusic()), id) << p.call;
        EXPECT_EQ(sound->getMusicVolume(), p.volume) << p.call;
        EXPECT_EQ(sound->isMusicLooping(), p.loops) << p.call;
    }
}

}  // namespace

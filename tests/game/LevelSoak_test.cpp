// Twenty loads and teardowns of the farm level in one process, each played
// for a few frames and left through the outro, as a long session would. After
// the first cycle has filled the caches that live for the whole game (models,
// textures, sounds by name), neither the process's resident memory nor what
// the guarded allocator holds may keep growing.
//
// What the guarded allocator holds is counted from outside (see
// support/GuardedChunks.h).
#include "GameInRunTree.h"

#include "entities/Alien.h"
#include "entities/EntityManager.h"
#include "game/Game.h"
#include "game/GlobalState.h"
#include "support/GuardedChunks.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

const char* const LEVEL = "assets\\maps\\level02.lvl";
constexpr int CYCLES = 20;
// Enough frames for every entity's update script to run, the rednecks to
// walk and the path finder to work, while twenty cycles still take well
// under a minute.
constexpr int FRAMES_PER_CYCLE = 10;
// What may come and go between cycles: allocator slack, GL driver buffers.
constexpr long long TOLERANCE_BYTES = 1 << 20;

struct Sample {
    long long residentBytes;
    std::size_t liveChunks;
    long long liveBytes;
};

// The heap's free pages are handed back first, so that the figure counts
// what is held rather than how the allocator's free lists lie this time.
long long residentBytes()
{
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long long pages = 0;
    long long resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

Sample sample()
{
    return {residentBytes(), liveGuardedChunks(), liveGuardedBytes()};
}

class LevelSoakTest : public GameInRunTree {
protected:
    // Load, a few frames of play with a console line, then the outro with Esc
    // held, which skips the statistics page and tears the level down.
    void playOneCycle()
    {
        game->setState(Game::LOAD_LEVEL);
        game->handleState(LEVEL);
        ASSERT_EQ(game->getState(), Game::PLAY);
        ASSERT_NE(theAlien, nullptr);
        runConsoleCommand(console, const_cast<char*>("cout(\"visas \" .. c_getNumberOfVisas() .. \"\\n\")"));
        for (int frame = 0; frame < FRAMES_PER_CYCLE; ++frame)
            game->handleState(LEVEL);
        ASSERT_EQ(game->getState(), Game::PLAY);

        hold(SDLK_ESCAPE, true);
        game->setState(Game::OUTRO);
        game->handleState(LEVEL);
        hold(SDLK_ESCAPE, false);
        ASSERT_EQ(game->getState(), Game::MENU);
        ASSERT_TRUE(EntityManager::getInstance()->getEntities().empty());
        ASSERT_EQ(theAlien, nullptr);
    }
};

TEST_F(LevelSoakTest, TwentyLevelCyclesKeepMemoryFlat)
{
    std::vector<Sample> samples;
    for (int cycle = 0; cycle < CYCLES; ++cycle) {
        ASSERT_NO_FATAL_FAILURE(playOneCycle()) << "cycle " << cycle + 1;
        samples.push_back(sample());
        const Sample& now = samples.back();
        std::printf("cycle %2d: resident %8.2f MiB, guarded allocator %6zu chunks, %8.2f MiB\n", cycle + 1,
                    now.residentBytes / 1048576.0, now.liveChunks, now.liveBytes / 1048576.0);
    }

    const Sample& first = samples.front();
    for (std::size_t cycle = 1; cycle < samples.size(); ++cycle) {
        const Sample& now = samples[cycle];
        EXPECT_LE(now.residentBytes - first.residentBytes, TOLERANCE_BYTES) << "cycle " << cycle + 1;
        EXPECT_LE(now.liveBytes - first.liveBytes, TOLERANCE_BYTES) << "cycle " << cycle + 1;
    }
}

}  // namespace

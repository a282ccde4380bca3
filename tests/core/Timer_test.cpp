/*
 * Checks the seconds a Timer reports and how TimerRegistry finds timers by entity id and name.
 * Instead of sleeping, the tests move a timer's public start tick into the past, in milliseconds,
 * and compare the reading with that distance. The suite set-up starts SDL before the tests run,
 * and the registry tests share one singleton that is destroyed after each of them.
 */
#include "core/Timer.h"
#include "core/TimerRegistry.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A fraction of a second: the elapsed times below are read within
// microseconds of their set-up, far inside one tick step plus this margin.
constexpr float READ_MARGIN_SECONDS = 0.05f;

class TimerTest : public testing::Test {
protected:
    // The first SDL_Init of the process starts the tick counter at 0.
    static void SetUpTestSuite() { ASSERT_EQ(SDL_Init(SDL_INIT_NOPARACHUTE), 0); }
    static void TearDownTestSuite() { SDL_Quit(); }
};

TEST_F(TimerTest, FreshAndResetTimersReadNearZero)
{
    const Timer fresh;
    EXPECT_GE(fresh.getElapsedSeconds(), 0.0f);
    EXPECT_LT(fresh.getElapsedSeconds(), READ_MARGIN_SECONDS);

    Timer timer;
    // 5000 ticks of one millisecond read as 5 seconds. Early in the process this subtraction wraps
    // below zero, which the unsigned difference to the current tick undoes.
    timer.start -= 5000;
    EXPECT_NEAR(timer.getElapsedSeconds(), 5.0f, READ_MARGIN_SECONDS);
    timer.reset();
    EXPECT_LT(timer.getElapsedSeconds(), READ_MARGIN_SECONDS);
}

TEST_F(TimerTest, CopyKeepsTheStartTick)
{
    Timer original;
    original.start -= 2500;
    const Timer copy = original;
    EXPECT_EQ(copy.start, original.start);
    EXPECT_NEAR(copy.getElapsedSeconds(), 2.5f, READ_MARGIN_SECONDS);
}

TEST_F(TimerTest, ElapsedTimeIsRightAcrossTheWrapOfTheTickCounter)
{
    constexpr std::uint32_t sinceStartMs = 1296;
    const std::uint32_t now = SDL_GetTicks();
    // With now = 100, start becomes 4294966100, and 100 minus that, modulo 2^32, is 1296 again.
    // Once the counter has reached 1296 the subtraction no longer wraps, and the test would say
    // nothing about the wrap.
    ASSERT_LT(now, sinceStartMs) << "needs a tick counter that started just now, so that the start lies before "
                                    "the wrap";
    Timer timer;
    timer.start = now - sinceStartMs;  // 4 294 967 000 and more: before the wrap
    EXPECT_GT(timer.start, now);
    EXPECT_NEAR(timer.getElapsedSeconds(), 1.296f, READ_MARGIN_SECONDS);
}

// Drops the singleton after each test, so that a timer under a key used twice, such as 5 and
// "walk", does not carry over into the next test.
class TimerRegistryTest : public TimerTest {
protected:
    void TearDown() override { TimerRegistry::destroyInstance(); }
};

TEST_F(TimerRegistryTest, CreatingAnExistingTimerReturnsItUnrestarted)
{
    TimerRegistry* registry = TimerRegistry::getInstance();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(TimerRegistry::getInstance(), registry);

    Timer* first = registry->createTimer(5, "walk");
    ASSERT_NE(first, nullptr);
    // Without this shift a restarted timer would hold nearly the same tick, and the comparisons
    // below could pass by chance.
    first->start -= 1000;  // as if created a second ago
    const std::uint32_t startedAt = first->start;

    Timer* second = registry->createTimer(5, "walk");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->start, startedAt);
    EXPECT_NEAR(second->getElapsedSeconds(), 1.0f, READ_MARGIN_SECONDS);
    EXPECT_EQ(registry->getTimer(5, "walk"), first);
}

TEST_F(TimerRegistryTest, EntityIdAndExactNameMakeTheKey)
{
    TimerRegistry* registry = TimerRegistry::getInstance();
    Timer* walk5 = registry->createTimer(5, "walk");
    Timer* walk6 = registry->createTimer(6, "walk");
    Timer* capitalWalk5 = registry->createTimer(5, "Walk");
    Timer* unnamed = registry->createTimer(-1, "");
    EXPECT_NE(walk5, walk6);
    EXPECT_NE(walk5, capitalWalk5);
    EXPECT_NE(walk6, capitalWalk5);

    EXPECT_EQ(registry->getTimer(5, "walk"), walk5);
    EXPECT_EQ(registry->getTimer(6, "walk"), walk6);
    EXPECT_EQ(registry->getTimer(5, "Walk"), capitalWalk5);
    EXPECT_EQ(registry->getTimer(-1, ""), unnamed);

    EXPECT_EQ(registry->getTimer(7, "walk"), nullptr);
    // Both 6 and "Walk" are in use, but not together, so a match on one part of the key is not
    // enough.
    EXPECT_EQ(registry->getTimer(6, "Walk"), nullptr);
    EXPECT_EQ(registry->getTimer(5, "WALK"), nullptr);
    EXPECT_EQ(registry->getTimer(5, "walk "), nullptr);
}

TEST_F(TimerRegistryTest, DestroyedRegistryComesBackEmpty)
{
    TimerRegistry::getInstance()->createTimer(1, "fade");
    TimerRegistry::destroyInstance();
    // The second call finds no instance and must do no harm; getInstance below then builds a new
    // registry.
    TimerRegistry::destroyInstance();
    EXPECT_EQ(TimerRegistry::getInstance()->getTimer(1, "fade"), nullptr);
}

}  // namespace

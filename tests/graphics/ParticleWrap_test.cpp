// The particle system's step, watched through the particles' own state: how
// many are alive, where they are, their colour and size. The clock is driven
// by hand; every update is accepted unless a test sets an update delay.
#include "graphics/ParticleWrap.h"

#include "HandClock.h"
#include "core/GLFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// In milliseconds for advanceClock; the fixture divides it by 1000 because createDelay is in
// seconds.
constexpr std::uint32_t CREATE_DELAY_MS = 1000;

// Owns one particle system whose parameters are zero except for a life of 100 and a create delay
// of one second. The long life keeps particles from dying in tests that only count releases, and
// no time passes unless a test calls advanceClock.
class ParticleWrapTest : public testing::Test {
protected:
    explicit ParticleWrapTest(int count = 40) : wrap(&camera, count)
    {
        wrap.params.life[0] = 100;
        wrap.params.createDelay = CREATE_DELAY_MS / 1000.0f;
    }

    void step() { wrap.update(wrap.particles, &wrap.params); }

    int alive() const
    {
        return static_cast<int>(std::count_if(wrap.particles, wrap.particles + wrap.params.numParticles,
                                              [](const Particle& p) { return p.life > 0; }));
    }

    // Makes particle 0 a live one at height y falling at speed, with a
    // quad of half size 1.
    Particle& fallingParticle(float y, float speed)
    {
        Particle& p = wrap.particles[0];
        p.life = 5;
        p.position[1] = y;
        p.velocity[1] = -speed;
        p.halfSize[0] = p.halfSize[1] = 1.0f;
        return p;
    }

    // Must stay declared before wrap: wrap is given its address, so the camera has to be
    // constructed first and destroyed last.
    GLFrame camera;
    ParticleWrap wrap;
};

// With a single slot, particles[0] is the particle under test, and a release can touch no other.
class SingleParticleTest : public ParticleWrapTest {
protected:
    SingleParticleTest() : ParticleWrapTest(1) {}
};

TEST_F(ParticleWrapTest, StartsWithEveryParticleDeadAndZeroedParameters)
{
    EXPECT_EQ(wrap.params.numParticles, 40);
    EXPECT_EQ(alive(), 0);
    // The fixture has already written to wrap's parameters, so the zeroes are checked on an
    // untouched system.
    const ParticleWrap fresh(&camera, 3);
    EXPECT_EQ(fresh.params.emitBase, 0);
    EXPECT_EQ(fresh.params.flags, 0u);
    EXPECT_EQ(fresh.params.updateTimer.start, 0u);
    EXPECT_EQ(fresh.params.createTimer.start, 0u);
}

// emitBase + rand() mod (emitRange + 1) particles, plus one, on a full
// release; one between full releases. A negative range, as the console can
// set, counts as 0 instead of dividing by zero.
TEST_F(ParticleWrapTest, ReleasesTheCountPlusOneOnAFullReleaseAndOneInBetween)
{
    // The ranges are 0 or negative, so rand() cannot change the counts. For {10, -1} the live
    // count runs 11, 12, 23, which still fits in the 40 slots.
    const struct {
        int emitBase, emitRange, full;
    } cases[] = {{0, 0, 1}, {10, 0, 11}, {10, -1, 11}, {3, -1000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "emit " << c.emitBase << ", " << c.emitRange);
        ParticleWrap fresh(&camera, 40);
        fresh.params.life[0] = 100;
        fresh.params.createDelay = CREATE_DELAY_MS / 1000.0f;
        fresh.params.emitBase = c.emitBase;
        fresh.params.emitRange = c.emitRange;
        auto countAlive = [&fresh] {
            return std::count_if(fresh.particles, fresh.particles + 40, [](const Particle& p) { return p.life > 0; });
        };

        fresh.update(fresh.particles, &fresh.params);
        EXPECT_EQ(countAlive(), c.full);
        // The clock has not moved since the full release, so this update falls in between and adds
        // one.
        fresh.update(fresh.particles, &fresh.params);
        EXPECT_EQ(countAlive(), c.full + 1);
        advanceClock(CREATE_DELAY_MS);
        fresh.update(fresh.particles, &fresh.params);
        EXPECT_EQ(countAlive(), 2 * c.full + 1);
    }
}

// The console's emitr and lifer set any whole numbers, the ends of int
// included: the counts and lives they make stay within their range.
TEST_F(ParticleWrapTest, ReleaseCountsAndLivesAtTheEndsOfIntStayInRange)
{
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const std::uint32_t fadingAndReversing = ParticleWrap::FADE_WITH_LIFE | ParticleWrap::REVERSE_AT_HALF_LIFE;
    const struct {
        int emitBase, emitRange, life0, life1;
        std::uint32_t flags;
        int alive, birthLife;
    } cases[] = {
        {most, most, 100, 0, 0, 40, 100},                       // every dead particle is let out
        {least, 0, 100, 0, ParticleWrap::REBORN_ALWAYS, 40, 100},  // every one is reborn anyway
        {least, 0, 100, 0, 0, 0, 0},                               // none is let out
        {0, 0, most, most, fadingAndReversing, 1, most},           // lives as long as an int counts
        {0, 0, least, least, fadingAndReversing, 0, least},        // born dead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "emit " << c.emitBase << ", " << c.emitRange << "; life " << c.life0
                                        << ", " << c.life1);
        ParticleWrap fresh(&camera, 40);
        fresh.params.emitBase = c.emitBase;
        fresh.params.emitRange = c.emitRange;
        fresh.params.life[0] = c.life0;
        fresh.params.life[1] = c.life1;
        fresh.params.flags = c.flags;
        fresh.params.createDelay = CREATE_DELAY_MS / 1000.0f;
        fresh.update(fresh.particles, &fresh.params);
        EXPECT_EQ(std::count_if(fresh.particles, fresh.particles + 40, [](const Particle& p) { return p.life > 0; }),
                  c.alive);
        EXPECT_EQ(fresh.particles[0].life, c.birthLife);
        // Ageing and fading take the full life too: a particle born with the
        // largest life of all has half of the life asked of it.
        fresh.update(fresh.particles, &fresh.params);
        if (c.birthLife == most) {
            EXPECT_EQ(fresh.particles[0].life, most - 1);
            EXPECT_FLOAT_EQ(fresh.particles[0].colour[3], 0.5f);
        }
    }
}

TEST_F(ParticleWrapTest, AnUpdateBeforeTheUpdateDelayChangesNothing)
{
    wrap.params.updateDelay = 0.5f;
    step();
    ASSERT_EQ(alive(), 1);
    const int life = wrap.particles[0].life;

    advanceClock(499);
    step();
    EXPECT_EQ(alive(), 1);
    EXPECT_EQ(wrap.particles[0].life, life);

    // The limit is inclusive: the 500th millisecond lets the update through. The create delay of
    // 1000 has not passed yet, so just one particle joins, and a life lower by one shows that the
    // refused step did not age anything.
    advanceClock(1);
    step();
    EXPECT_EQ(alive(), 2);
    EXPECT_EQ(wrap.particles[0].life, life - 1);
}

TEST_F(SingleParticleTest, AParticleIsBornAtTheEmitterFadesWithItsLifeAndDies)
{
    ParticleParams& params = wrap.params;
    params.life[0] = 10;
    params.life[1] = 10;
    params.flags = ParticleWrap::FADE_WITH_LIFE;
    params.emitter[1] = 5.0f;
    params.velocity[1][0] = 1.0f;
    params.initialSize[0] = 0.3f;
    params.initialSize[1] = 0.6f;
    // Refers to the slot, so it follows the particle through its death and into the next birth.
    const Particle& p = wrap.particles[0];

    step();
    EXPECT_EQ(p.life, 20);
    EXPECT_FLOAT_EQ(p.position[1], 5.0f) << "a particle does not move in the update that makes it";
    EXPECT_FLOAT_EQ(p.halfSize[0], 0.3f);
    EXPECT_FLOAT_EQ(p.halfSize[1], 0.6f);

    step();
    EXPECT_EQ(p.life, 19);
    // Life at birth is 10 + 10 = 20, and the fade divides by one more than that, so alpha is
    // already 19/21 after the first step of ageing.
    EXPECT_FLOAT_EQ(p.colour[3], 19.0f / 21.0f);
    EXPECT_FLOAT_EQ(p.position[1], 6.0f);

    // Takes life from 19 down to exactly 0; the rebirth needs one more update.
    for (int i = 0; i < 19; ++i)
        step();
    EXPECT_EQ(p.life, 0);
    step();
    EXPECT_EQ(p.life, 20) << "a dead particle is born again";
}

TEST_F(ParticleWrapTest, WithNoRebirthTheLiveParticlesRunOutAndNoneComesBack)
{
    wrap.params.life[0] = 3;
    wrap.params.emitBase = 10;
    step();
    ASSERT_EQ(alive(), 11);
    wrap.params.flags |= ParticleWrap::NO_REBIRTH;
    // Makes a full release due, so the flag and not the timer is what holds it back. Lives then go
    // 3, 2, 1 with all 11 alive, and reach 0 together in the third step.
    advanceClock(CREATE_DELAY_MS);
    step();
    step();
    EXPECT_EQ(alive(), 11);
    step();
    EXPECT_EQ(alive(), 0);
    advanceClock(CREATE_DELAY_MS);
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_EQ(alive(), 0);
}

TEST_F(SingleParticleTest, BelowTheGroundAParticleBouncesDiesOrSticksByItsFlags)
{
    const struct {
        const char* name;
        std::uint32_t flags;
        bool alive;
        float y, velocityY, halfSize;
    } cases[] = {
        {"bounce", 0, true, 0.2f, 0.5f, 1.0f},
        {"die", ParticleWrap::DIE_BELOW_GROUND, false, -0.4f, -0.5f, 1.0f},
        {"stick", ParticleWrap::STICK_AT_GROUND, true, 0.2f, 0.0f, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // NO_REBIRTH keeps the slot from being refilled, so the state checked is that of the
        // falling particle.
        wrap.params.flags = c.flags | ParticleWrap::NO_REBIRTH;
        // The move gives 0.1 - 0.5 = -0.4, the height the dying particle keeps; the other two are
        // put back at 0.2. Resetting life, height, speed and size here also clears what the
        // previous case left in the shared slot.
        const Particle& p = fallingParticle(0.1f, 0.5f);
        step();
        EXPECT_EQ(p.life > 0, c.alive);
        EXPECT_FLOAT_EQ(p.position[1], c.y);
        EXPECT_FLOAT_EQ(p.velocity[1], c.velocityY);
        EXPECT_FLOAT_EQ(p.halfSize[0], c.halfSize);
        EXPECT_FLOAT_EQ(p.halfSize[1], c.halfSize);
    }
}

TEST_F(SingleParticleTest, ColoursWrapAroundInsteadOfStoppingAtTheirLimits)
{
    Particle& p = fallingParticle(10.0f, 0.0f);
    // The sums are -0.05, 0.6, 1.0 and 1.05. A channel that passes a limit lands on the opposite
    // limit, without carrying the excess over, and one exactly at 1.0 stays.
    const float start[4] = {0.05f, 0.5f, 1.0f, 0.95f};
    const float change[4] = {-0.1f, 0.1f, 0.0f, 0.1f};
    std::copy(start, start + 4, p.colour);
    std::copy(change, change + 4, p.colourChange);
    step();
    EXPECT_FLOAT_EQ(p.colour[0], 1.0f);
    EXPECT_FLOAT_EQ(p.colour[1], 0.6f);
    EXPECT_FLOAT_EQ(p.colour[2], 1.0f);
    EXPECT_FLOAT_EQ(p.colour[3], 0.0f);
}

TEST_F(SingleParticleTest, AtHalfLifeVelocityAndAccelerationReverse)
{
    wrap.params.life[0] = 10;
    wrap.params.flags = ParticleWrap::REVERSE_AT_HALF_LIFE;
    Particle& p = fallingParticle(10.0f, 0.0f);
    // Replaces the helper's 5, so that the second step is the one that reaches 5, half of the life
    // of 10.
    p.life = 7;
    p.velocity[0] = 1.0f;
    p.accel[0] = 0.5f;

    step();
    EXPECT_EQ(p.life, 6);
    EXPECT_FLOAT_EQ(p.velocity[0], 1.5f);
    step();
    EXPECT_EQ(p.life, 5);
    // Acceleration is applied before the move: the steps cover 1.5 and then 2.0. The second move
    // still goes forward, and the signs flip after it.
    EXPECT_FLOAT_EQ(p.position[0], 1.5f + 2.0f);
    EXPECT_FLOAT_EQ(p.velocity[0], -2.0f);
    EXPECT_FLOAT_EQ(p.accel[0], -0.5f);
}

// A range of 0.08 in single precision is 80 steps of a thousandth, so the
// offsets run from 0 to 0.079; a negative range gives the base exactly.
TEST(ParticleRandomRule, OffsetsComeInThousandthsUpToTheRangeAndANegativeRangeIsZero)
{
    GLFrame camera;
    ParticleWrap wrap(&camera, 2000);
    wrap.params.life[0] = 1;
    // With the extra one this asks for 2001 particles, enough to fill all 2000 slots in one
    // update. Newborns do not move, so their positions are the bare offsets.
    wrap.params.emitBase = 2000;
    wrap.params.posOffset[0][1] = 0.08f;
    wrap.params.posOffset[1][0] = 0.5f;
    wrap.params.posOffset[1][1] = -3.0f;
    wrap.update(wrap.particles, &wrap.params);

    float largest = 0.0f;
    for (int i = 0; i < 2000; ++i) {
        const Particle& p = wrap.particles[i];
        ASSERT_EQ(p.life, 1);
        const float thousandths = p.position[0] * 1000.0f;
        EXPECT_NEAR(thousandths, std::round(thousandths), 1e-3f);
        // Exact comparison works because 0.5 has an exact float value and the negative range adds
        // nothing.
        EXPECT_EQ(p.position[1], 0.5f);
        largest = std::max(largest, p.position[0]);
    }
    // With even draws over 80 steps, the chance that 2000 particles all miss the top one is far
    // below one in a billion.
    EXPECT_NEAR(largest, 0.079f, 1e-6f);
}

}  // namespace

#include "Effects.h"

#include "Reverb.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

constexpr double kRate = kEffectRate;

// Peak levels: a little below full scale for the effects heard at their own
// volume; the footsteps get the most, since the game plays them at a gain of
// 1/128 or 2/128; beds under everything else get less.
constexpr float kLoudPeak = 0.9f;
constexpr float kEffectPeak = 0.8f;
constexpr float kBedPeak = 0.6f;

using TimeFunction = std::function<double(double)>;

double timeOf(std::size_t i)
{
    return double(i) / kRate;
}

Signal blank(double seconds)
{
    return Signal(samplesFor(seconds, kRate), 0.0f);
}

std::vector<double> sawHarmonics(int count)
{
    std::vector<double> weights;
    for (int k = 1; k <= count; ++k)
        weights.push_back(1.0 / k);
    return weights;
}

std::vector<double> squareHarmonics(int count)
{
    std::vector<double> weights;
    for (int k = 1; k <= count; ++k)
        weights.push_back(k % 2 ? 1.0 / k : 0.0);
    return weights;
}

TimeFunction constant(double value)
{
    return [value](double) { return value; };
}

// Every tone and noise ends with this short fade, so that cutting it off at
// the end of its window never leaves a step in the signal.
constexpr double kEdgeSeconds = 0.004;

// Adds a tone from start for seconds whose frequency and amplitude follow
// functions of the time since its start. Harmonic k has weight harmonics[k-1];
// harmonics that would reach the Nyquist band are left out (no aliasing).
void addTone(Signal& out, double start, double seconds, const TimeFunction& frequency,
             const TimeFunction& amplitude, const std::vector<double>& harmonics = {1.0})
{
    const std::size_t first = samplesFor(start, kRate);
    const std::size_t count = samplesFor(seconds, kRate);
    double phase = 0.0;
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = timeOf(i);
        const double f = frequency(t);
        double v = 0.0;
        for (std::size_t k = 0; k < harmonics.size() && double(k + 1) * f < 0.45 * kRate; ++k)
            v += harmonics[k] * std::sin(double(k + 1) * phase);
        out[first + i] += float(amplitude(t) * easeIn(seconds - t, kEdgeSeconds) * v);
        phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
    }
}

// A decaying sinusoid: one resonance of a struck body.
void addMode(Signal& out, double start, double hz, double amplitude, double tau)
{
    addTone(out, start, 7.0 * tau, constant(hz),
            [amplitude, tau](double t) { return amplitude * strike(t, 0.0008, tau); });
}

// Adds noise shaped by an envelope and a band-pass that may move with time.
void addNoise(Signal& out, double start, double seconds, Random& random, const TimeFunction& amplitude,
              const TimeFunction& centreHz, double q)
{
    StateVariableFilter filter;
    const std::size_t first = samplesFor(start, kRate);
    const std::size_t count = samplesFor(seconds, kRate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = timeOf(i);
        const float band = filter.bandPass(float(random.bipolar()), centreHz(t), q, kRate);
        out[first + i] += float(amplitude(t) * easeIn(seconds - t, kEdgeSeconds)) * band;
    }
}

// Mixes a room's reverberation into a mono signal.
void addRoom(Signal& signal, double roomSize, double damping, float mix)
{
    Reverb room(kRate, roomSize, damping);
    for (float& s : signal) {
        float left = 0.0f, right = 0.0f;
        room.process(s, left, right);
        s += mix * 0.5f * (left + right);
    }
}

Signal finishOneShot(Signal signal, float peak, double fadeIn, double fadeOut)
{
    normalizePeak(signal, peak);
    fadeEnds(signal, fadeIn, fadeOut, kRate);
    return signal;
}

// --- Loops -----------------------------------------------------------------
// Every part of a loop is periodic in the loop's length: tones have a whole
// number of cycles per period, noise beds are filtered in their steady state
// (filterPeriodic) and events are rendered past the end and folded back.

Signal periodicNoise(std::size_t period, Random& random)
{
    Signal noise(period);
    for (float& s : noise)
        s = float(random.bipolar());
    return noise;
}

void filterPeriodicWith(Signal& period, Biquad filter)
{
    auto step = [&filter](float x) { return filter.process(x); };
    filterPeriodic(period, step);
}

Signal windBed(std::size_t period, Random& random)
{
    const double seconds = double(period) / kRate;
    Signal low = periodicNoise(period, random);
    filterPeriodicWith(low, Biquad::lowPass(320.0, 0.7, kRate));
    Signal high = periodicNoise(period, random);
    filterPeriodicWith(high, Biquad::bandPass(850.0, 1.2, kRate));

    Signal wind(period);
    for (std::size_t i = 0; i < period; ++i) {
        const double u = kTwoPi * timeOf(i) / seconds;  // one turn per period
        const double gusts = 0.6 + 0.25 * std::sin(u + 0.3) + 0.15 * std::sin(3.0 * u + 1.7);
        const double whistle = 0.1 + 0.5 * std::pow(std::max(0.0, std::sin(2.0 * u + 0.8)), 2.0);
        wind[i] = float(1.6 * gusts * low[i] + 0.5 * whistle * high[i]);
    }
    return wind;
}

// One cricket: chirps of a few sine pulses, evenly spaced over the period with
// a little random timing; `bouts` turns of a slow swell make it sing and pause.
struct Cricket {
    double carrierHz;
    int chirps;
    int pulses;
    double pulseSeconds;
    double gapSeconds;
    double level;
    double bouts;
};

void addCricket(Signal& longSignal, std::size_t period, const Cricket& cricket, Random& random)
{
    const double seconds = double(period) / kRate;
    for (int c = 0; c < cricket.chirps; ++c) {
        const double start = seconds * c / cricket.chirps + random.range(0.0, 0.03);
        const double swell = cricket.bouts > 0.0
                                 ? std::max(0.0, std::sin(kTwoPi * cricket.bouts * start / seconds))
                                 : 1.0;
        const double level = cricket.level * swell * random.range(0.75, 1.0);
        if (level < 1e-3)
            continue;
        for (int p = 0; p < cricket.pulses; ++p) {
            const double at = start + p * (cricket.pulseSeconds + cricket.gapSeconds);
            const double length = cricket.pulseSeconds;
            const double hz = cricket.carrierHz;
            addTone(longSignal, at, length, [hz, length](double t) { return hz * (1.0 - 0.02 * t / length); },
                    [level, length](double t) { return level * std::pow(std::sin(kPi * t / length), 2.0); },
                    {1.0, 0.08});
        }
    }
}

// A distant owl: one long hoot and a quick pair.
void addOwl(Signal& longSignal, double start, double level)
{
    const double hoots[][2] = {{0.0, 0.42}, {0.62, 0.2}, {0.86, 0.34}};
    for (const auto& hoot : hoots) {
        const double length = hoot[1];
        addTone(longSignal, start + hoot[0], length,
                [length](double t) { return 340.0 + 30.0 * std::sin(kPi * t / length); },
                [level, length](double t) { return level * gate(t, length, 0.06, 0.12); }, {1.0, 0.15, 0.05});
    }
}

Signal ambience()
{
    const std::size_t period = samplesFor(16.0, kRate);
    Random random(0xA3B1);
    Signal events(period + samplesFor(1.5, kRate), 0.0f);
    addCricket(events, period, {4400.0, 26, 3, 0.016, 0.011, 0.30, 0.0}, random);
    addCricket(events, period, {4850.0, 21, 4, 0.012, 0.010, 0.20, 3.0}, random);
    addCricket(events, period, {3950.0, 34, 2, 0.018, 0.012, 0.14, 2.0}, random);
    addOwl(events, 9.3, 0.09);
    Signal night = foldToPeriod(events, period);

    // A far-off field of trilling insects: pulses at 40 Hz, 640 per period.
    for (std::size_t i = 0; i < period; ++i) {
        const double t = timeOf(i);
        const double trill = std::pow(std::max(0.0, std::sin(kTwoPi * 40.0 * t)), 4.0);
        const double swell = 0.5 + 0.5 * std::sin(kTwoPi * t / 16.0 + 2.0);
        night[i] += float(0.02 * swell * trill * std::sin(kTwoPi * 3600.0 * t));
    }
    mixInto(night, windBed(period, random), 0, 0.22f);
    normalizePeak(night, kBedPeak);
    return night;
}

// The decoy's and the force wall's hum: 2 s, every frequency a multiple of
// 0.5 Hz, so every partial completes whole cycles in the period.
Signal holoLoop()
{
    const double seconds = 2.0;
    const std::size_t period = samplesFor(seconds, kRate);
    Random random(0x4010);
    Signal sparkle = periodicNoise(period, random);
    filterPeriodicWith(sparkle, Biquad::highPass(3000.0, 0.7, kRate));

    const double hum[] = {1.0, 0.5, 0.35, 0.2, 0.12, 0.08};
    const double shimmer[][2] = {{1200.0, 0.18}, {1202.5, 0.18}, {1800.5, 0.1}, {2401.0, 0.07}};
    Signal loop(period);
    for (std::size_t i = 0; i < period; ++i) {
        const double t = timeOf(i);
        double h = 0.0;
        for (int k = 0; k < 6; ++k)
            h += hum[k] * std::sin(kTwoPi * 120.0 * (k + 1) * t + 0.7 * k);
        double s = 0.0;
        for (const auto& partial : shimmer)
            s += partial[1] * std::sin(kTwoPi * partial[0] * t);
        const double tremolo = 0.75 + 0.25 * std::sin(kTwoPi * 4.0 * t);
        const double swell = 0.6 + 0.4 * std::sin(kTwoPi * 1.5 * t);
        const double glitter = std::pow(0.5 + 0.5 * std::sin(kTwoPi * 6.0 * t), 2.0);
        loop[i] = float(0.45 * tremolo * h + swell * s + 0.08 * glitter * sparkle[i]);
    }
    normalizePeak(loop, kEffectPeak);
    return loop;
}

// The mothership over the farm: a deep drone of 4 s whose partials are all
// multiples of 0.25 Hz; 55 against 55.5 Hz beats twice per period.
Signal mothership()
{
    const double seconds = 4.0;
    const std::size_t period = samplesFor(seconds, kRate);
    Random random(0x3077);
    Signal rumble = periodicNoise(period, random);
    filterPeriodicWith(rumble, Biquad::lowPass(110.0, 0.8, kRate));

    Signal drone(period);
    for (std::size_t i = 0; i < period; ++i) {
        const double t = timeOf(i);
        double base = 0.0;
        for (int k = 1; k <= 8; ++k) {
            const double w = 1.0 / std::pow(k, 0.8);
            base += w * (std::sin(kTwoPi * 55.0 * k * t) + std::sin(kTwoPi * 55.5 * k * t + k));
        }
        double fifth = 0.0;
        for (int k = 1; k <= 4; ++k)
            fifth += std::sin(kTwoPi * 82.5 * k * t + 0.4 * k) / k;
        const double pulse = 0.7 + 0.3 * std::sin(kTwoPi * 3.0 * t);
        const double whine = std::sin(kTwoPi * 880.0 * t + 2.0 * std::sin(kTwoPi * 0.5 * t)) +
                             std::sin(kTwoPi * 881.25 * t);
        drone[i] = float(0.22 * pulse * base + 0.18 * fifth + 0.05 * whine + 2.5 * rumble[i]);
    }
    normalizePeak(drone, kEffectPeak);
    return drone;
}

// --- One-shots -------------------------------------------------------------

// "Not enough energy": two short square beeps, the second lower.
Signal beepWarning()
{
    Signal out = blank(0.34);
    const double beeps[][3] = {{0.0, 0.12, 784.0}, {0.16, 0.15, 587.0}};
    for (const auto& beep : beeps) {
        const double length = beep[1], hz = beep[2];
        addTone(out, beep[0], length, [hz, length](double t) { return hz * (1.0 - 0.01 * t / length); },
                [length](double t) { return gate(t, length, 0.004, 0.02); }, squareHarmonics(9));
    }
    return finishOneShot(out, kEffectPeak, 0.002, 0.01);
}

// Crackling static for the force wall's switching.
void addCrackle(Signal& out, double start, double seconds, double density, double level, Random& random)
{
    Signal sparks = blank(seconds);
    for (float& s : sparks)
        if (random.uniform() < density)
            s = float(random.bipolar());
    Biquad bright = Biquad::highPass(2000.0, 0.7, kRate);
    bright.processAll(sparks);
    for (std::size_t i = 0; i < sparks.size(); ++i)
        sparks[i] *= float(std::exp(-timeOf(i) / (0.4 * seconds)));
    mixInto(out, sparks, samplesFor(start, kRate), float(level));
}

// The force wall powering up: a buzzing saw sweeping up three octaves.
Signal forceOn()
{
    Random random(0xF0A1);
    Signal out = blank(0.75);
    const auto rise = [](double t) { return 110.0 * std::pow(8.0, std::min(t / 0.45, 1.0)) *
                                            (1.0 + 0.01 * std::sin(kTwoPi * 12.0 * t)); };
    const auto level = [](double t) {
        const double settle = t < 0.45 ? 1.0 : 0.35 + 0.65 * std::exp(-(t - 0.45) / 0.08);
        return easeIn(t, 0.015) * settle * (0.75 + 0.25 * std::sin(kTwoPi * 50.0 * t));
    };
    addTone(out, 0.0, 0.75, rise, level, sawHarmonics(40));
    addTone(out, 0.0, 0.75, [rise](double t) { return 3.0 * rise(t); },
            [level](double t) { return 0.2 * level(t); });
    addCrackle(out, 0.0, 0.5, 0.004, 0.6, random);
    return finishOneShot(out, kEffectPeak, 0.003, 0.08);
}

// The force wall shutting down: the saw falls away and dies.
Signal forceOff()
{
    Random random(0xF0A2);
    Signal out = blank(0.6);
    const auto fall = [](double t) { return 880.0 * std::pow(0.1, t / 0.5); };
    addTone(out, 0.0, 0.6, fall,
            [](double t) { return strike(t, 0.004, 0.22) * (0.8 + 0.2 * std::sin(kTwoPi * 50.0 * t)); },
            sawHarmonics(40));
    addCrackle(out, 0.0, 0.15, 0.01, 0.7, random);
    return finishOneShot(out, kEffectPeak, 0.003, 0.06);
}

// The decoy appearing: a rising arpeggio of glassy blips over a whoosh.
Signal hologramOn()
{
    Random random(0x4011);
    Signal out = blank(0.95);
    const double notes[] = {1046.5, 1318.5, 1568.0, 2093.0, 2637.0};
    for (int n = 0; n < 5; ++n) {
        const double hz = notes[n];
        addTone(out, 0.06 * n, 0.7, constant(hz), [](double t) { return 0.5 * strike(t, 0.002, 0.12); });
        addTone(out, 0.06 * n, 0.3, constant(2.76 * hz), [](double t) { return 0.15 * strike(t, 0.002, 0.05); });
    }
    addNoise(out, 0.0, 0.8, random, [](double t) { return 0.5 * gate(t, 0.8, 0.35, 0.45); },
             [](double t) { return 600.0 * std::pow(8.0, std::min(t / 0.45, 1.0)); }, 2.0);
    addTone(out, 0.0, 0.6, [](double t) { return 220.0 * std::pow(0.5, std::min(t / 0.4, 1.0)); },
            [](double t) { return 0.4 * strike(t, 0.01, 0.2); });
    addRoom(out, 0.5, 0.5, 0.25f);
    return finishOneShot(out, kEffectPeak, 0.002, 0.15);
}

// The ship's hatch: a hydraulic hiss and motor, a heavy metal clunk, a latch.
Signal hatch()
{
    Random random(0x4A7C);
    Signal out = blank(1.3);
    addNoise(out, 0.0, 0.6, random,
             [](double t) { return 0.35 * easeIn(t, 0.08) * std::max(0.0, 1.0 - t / 0.55); }, constant(3500.0), 0.8);
    addTone(out, 0.05, 0.55, [](double t) { return 95.0 - 25.0 * t / 0.55; },
            [](double t) { return 0.25 * gate(t, 0.55, 0.05, 0.1); }, sawHarmonics(30));
    const double clunk = 0.6;
    addTone(out, clunk, 0.7, [](double t) { return 55.0 + 20.0 * std::exp(-t / 0.05); },
            [](double t) { return strike(t, 0.002, 0.12); });
    const double modes[][3] = {{380, 0.5, 0.35}, {1020, 0.4, 0.22}, {1710, 0.3, 0.15}, {2480, 0.2, 0.1},
                               {3330, 0.12, 0.07}};
    for (const auto& mode : modes)
        addMode(out, clunk, mode[0], mode[1], mode[2]);
    addNoise(out, clunk, 0.01, random, [](double t) { return 0.6 * std::exp(-t / 0.003); }, constant(2500.0), 0.7);
    addMode(out, 0.82, 2900.0, 0.25, 0.03);
    addNoise(out, 0.82, 0.005, random, constant(0.3), constant(4000.0), 0.7);
    addRoom(out, 0.4, 0.3, 0.2f);
    return finishOneShot(out, kLoudPeak, 0.003, 0.1);
}

// Footsteps outdoors: a dull heel thud and the crunch of grass and dirt, as a
// cloud of tiny noise grains at the heel and again at the toe.
struct Step {
    double seconds;
    double thudHz;
    double thudLevel;
    int grains;
    double heelSpread;
    double toeAt;
    double toeSpread;
    double crunchHz;
};

Signal outdoorStep(const Step& step, Random& random)
{
    Signal out = blank(step.seconds);
    const double hz = step.thudHz;
    addTone(out, 0.004, 0.25, [hz](double t) { return hz * (0.65 + 0.35 * std::exp(-t / 0.02)); },
            [&step](double t) { return step.thudLevel * strike(t, 0.002, 0.035); });

    Signal crunch = blank(step.seconds);
    for (int g = 0; g < step.grains; ++g) {
        const bool heel = g < step.grains * 3 / 5;
        const double at = heel ? random.range(0.0, step.heelSpread) : step.toeAt + random.range(0.0, step.toeSpread);
        const double length = random.range(0.001, 0.004);
        const double level = random.range(0.2, 1.0);
        const std::size_t first = samplesFor(at, kRate);
        for (std::size_t i = 0; i < samplesFor(length, kRate) && first + i < crunch.size(); ++i)
            crunch[first + i] += float(level * random.bipolar() * std::exp(-timeOf(i) / (0.4 * length)));
    }
    Biquad band = Biquad::bandPass(step.crunchHz, 0.8, kRate);
    band.processAll(crunch);
    Biquad soft = Biquad::lowPass(2.5 * step.crunchHz, 0.7, kRate);
    soft.processAll(crunch);
    mixInto(out, crunch, 0, 1.2f);
    addNoise(out, 0.0, step.toeAt + step.toeSpread + 0.05, random,
             [&step](double t) { return 0.15 * (gate(t, step.heelSpread + 0.04, 0.005, 0.03) +
                                                gate(t - step.toeAt, step.toeSpread + 0.04, 0.005, 0.03)); },
             constant(1200.0), 0.7);
    return out;
}

Signal footstepWalk()
{
    Random random(0x5701);
    return finishOneShot(outdoorStep({0.3, 90.0, 0.6, 40, 0.06, 0.09, 0.07, 2200.0}, random), kLoudPeak, 0.001, 0.04);
}

Signal footstepRun()
{
    Random random(0x5702);
    return finishOneShot(outdoorStep({0.24, 100.0, 0.9, 50, 0.04, 0.05, 0.05, 2800.0}, random), kLoudPeak, 0.001,
                         0.04);
}

// Footsteps on boards: the floor's resonances struck at the heel and the toe,
// a click of the sole, and for walking a faint creak of the planks.
struct Knock {
    double at;
    double level;
};

Signal woodStep(double seconds, const std::vector<Knock>& knocks, double decayScale, bool creak, Random& random)
{
    Signal out = blank(seconds);
    const double modes[][3] = {{140, 1.0, 0.09}, {305, 0.6, 0.06}, {520, 0.45, 0.045}, {860, 0.3, 0.03},
                               {1350, 0.2, 0.02}, {2100, 0.12, 0.012}};
    for (const Knock& knock : knocks) {
        for (const auto& mode : modes)
            addMode(out, knock.at, mode[0] * random.range(0.98, 1.02), knock.level * mode[1], mode[2] * decayScale);
        addNoise(out, knock.at, 0.004, random, constant(0.35 * knock.level), constant(3000.0), 0.7);
    }
    if (creak) {
        Signal squeak = blank(0.12);
        double phase = 0.0;
        for (std::size_t i = 0; i < squeak.size(); ++i) {
            phase += 420.0 * random.range(0.8, 1.2) / kRate;
            if (phase >= 1.0) {
                phase -= 1.0;
                squeak[i] = 1.0f;
            }
        }
        Biquad body = Biquad::bandPass(1100.0, 3.0, kRate);
        body.processAll(squeak);
        for (std::size_t i = 0; i < squeak.size(); ++i)
            squeak[i] *= float(std::sin(kPi * double(i) / double(squeak.size())));
        mixInto(out, squeak, samplesFor(0.14, kRate), 0.5f);
    }
    addRoom(out, 0.3, 0.5, 0.15f);
    return out;
}

Signal walkWood()
{
    Random random(0x3001);
    return finishOneShot(woodStep(0.36, {{0.004, 1.0}, {0.09, 0.45}}, 1.0, true, random), kLoudPeak, 0.001, 0.05);
}

Signal runWood()
{
    Random random(0x3002);
    return finishOneShot(woodStep(0.3, {{0.003, 1.0}, {0.035, 0.7}}, 0.8, false, random), kLoudPeak, 0.001, 0.05);
}

// A bullet off a wall: the crack of the hit, then the tumbling whine falling
// away, with a slap of echo from the farm buildings.
Signal ricochet()
{
    Random random(0x21C0);
    Signal out = blank(0.9);
    addNoise(out, 0.0, 0.03, random, [](double t) { return 0.8 * std::exp(-t / 0.004); }, constant(3000.0), 0.7);
    const auto whine = [](double t) { return (1500.0 + 1700.0 * std::exp(-t / 0.22)) *
                                             (1.0 + 0.03 * std::sin(kTwoPi * 25.0 * t)); };
    const auto level = [](double t) { return strike(t, 0.008, 0.16); };
    addTone(out, 0.01, 0.8, whine, level, {1.0, 0.15});
    addNoise(out, 0.01, 0.8, random, [level](double t) { return 0.1 * level(t); }, whine, 4.0);

    Signal echo = out;
    Biquad dull = Biquad::lowPass(2500.0, 0.7, kRate);
    dull.processAll(echo);
    mixInto(out, echo, samplesFor(0.09, kRate), 0.3f);
    mixInto(out, echo, samplesFor(0.19, kRate), 0.12f);
    return finishOneShot(out, kEffectPeak, 0.001, 0.1);
}

// A wolf whistle: a quick rise, then a rise and a long fall, with breath.
Signal whistle()
{
    Random random(0x3157);
    Signal out = blank(1.4);
    struct Phrase {
        double start, length;
        TimeFunction pitch;
        double release;
    };
    const Phrase phrases[] = {
        {0.02, 0.36, [](double t) { return 1250.0 + 1400.0 * std::pow(std::min(t / 0.3, 1.0), 0.7); }, 0.04},
        {0.5, 0.82,
         [](double t) {
             return t < 0.12 ? 1500.0 + 1300.0 * (t / 0.12)
                             : 2800.0 - 1650.0 * std::pow(std::min((t - 0.12) / 0.65, 1.0), 1.3);
         },
         0.12},
    };
    for (const Phrase& phrase : phrases) {
        const double length = phrase.length, release = phrase.release;
        const TimeFunction pitch = phrase.pitch;
        const auto vibrato = [pitch](double t) { return pitch(t) * (1.0 + 0.005 * std::sin(kTwoPi * 6.0 * t)); };
        const auto level = [length, release](double t) { return gate(t, length, 0.03, release); };
        addTone(out, phrase.start, length, vibrato, level, {1.0, 0.04});
        addNoise(out, phrase.start, length, random, [level](double t) { return 0.06 * level(t); }, vibrato, 1.0);
    }
    return finishOneShot(out, 0.75f, 0.005, 0.05);
}

}  // namespace

const std::vector<Effect>& allEffects()
{
    static const std::vector<Effect> effects = {
        {"ambience.wav", ambience},
        {"beepwarning.wav", beepWarning},
        {"forceon.wav", forceOn},
        {"forceoff.wav", forceOff},
        {"holo loop.wav", holoLoop},
        {"hologramon.wav", hologramOn},
        {"mothership.wav", mothership},
        {"hatch.wav", hatch},
        {"footstepwalk.wav", footstepWalk},
        {"footsteprun.wav", footstepRun},
        {"walkwood.wav", walkWood},
        {"runwood.wav", runWood},
        {"richochet.wav", ricochet},
        {"whistleing.wav", whistle},
    };
    return effects;
}

const Effect* findEffect(const std::string& fileName)
{
    for (const Effect& effect : allEffects())
        if (fileName == effect.fileName)
            return &effect;
    return nullptr;
}

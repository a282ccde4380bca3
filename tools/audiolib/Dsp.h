#ifndef KAVREL_TOOLS_DSP_H
#define KAVREL_TOOLS_DSP_H

// Building blocks of the sound generators: a seeded noise source, the usual
// filters, envelopes and the helpers that make a signal a seamless loop.
// Signals are float samples of nominal range -1..1 at a rate the caller keeps.
// Everything is deterministic: the same seed gives the same samples on every
// build and machine, so the generated files are byte-for-byte reproducible.

#include <cstddef>
#include <cstdint>
#include <vector>

using Signal = std::vector<float>;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// splitmix64: tiny, fast and with no state shared between generators.
class Random {
public:
    explicit Random(std::uint64_t seed) : state(seed) {}
    std::uint64_t next();
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uniform in [-1, 1).
    double bipolar() { return 2.0 * uniform() - 1.0; }
    double range(double low, double high) { return low + (high - low) * uniform(); }

private:
    std::uint64_t state;
};

// First-order low-pass; highPass() returns the input minus the low band.
class OnePole {
public:
    OnePole(double cutoffHz, double rate);
    float lowPass(float x)
    {
        y += a * (double(x) - y);
        return float(y);
    }
    float highPass(float x) { return x - lowPass(x); }

private:
    double a;
    double y = 0.0;
};

// Second-order section with the usual audio-cookbook designs.
class Biquad {
public:
    static Biquad lowPass(double hz, double q, double rate);
    static Biquad highPass(double hz, double q, double rate);
    // Unity gain at the centre frequency.
    static Biquad bandPass(double hz, double q, double rate);
    static Biquad peaking(double hz, double q, double gainDb, double rate);

    float process(float x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return float(y);
    }
    void processAll(Signal& signal)
    {
        for (float& s : signal)
            s = process(s);
    }

private:
    Biquad(double b0, double b1, double b2, double a0, double a1, double a2);
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;
};

// State-variable filter in trapezoidal form: stable for any cutoff below the
// Nyquist frequency, so the cutoff may move from sample to sample (sweeps).
class StateVariableFilter {
public:
    // Returns the band-pass output (unity gain at hz) and updates the low band.
    float bandPass(float x, double hz, double q, double rate);
    float lowBand() const { return float(low); }

private:
    double s1 = 0.0, s2 = 0.0, low = 0.0;
};

// Envelopes, as functions of the time t in seconds since the sound began.
// 0 to 1 over attack seconds along a half cosine, then 1.
double easeIn(double t, double attack);
// A quick rise, then an exponential decay of time constant tau.
double strike(double t, double attack, double tau);
// 1 inside a window of the given length with raised-cosine edges, 0 outside.
double gate(double t, double length, double attack, double release);

std::size_t samplesFor(double seconds, double rate);

// Largest absolute sample.
float peakOf(const Signal& signal);
// Scales the signal so that its peak is exactly peak (a silent signal stays).
void normalizePeak(Signal& signal, float peak);
// Raised-cosine fade-in over the first and fade-out over the last samples;
// the first and last samples become exactly 0.
void fadeEnds(Signal& signal, double inSeconds, double outSeconds, double rate);
// Mixes source into target from sample offset on, scaled by gain; what falls
// past the end of target is dropped.
void mixInto(Signal& target, const Signal& source, std::size_t offset, float gain = 1.0f);

// Loops. A loop of period P is seamless when it equals one period of the
// endlessly repeated sound. Sounds placed in a longer buffer (so that their
// decays run past the end) become that by folding: sample i is added into
// sample i mod P, so every tail wraps into the head.
Signal foldToPeriod(const Signal& longSignal, std::size_t period);

// Runs a filter over a periodic signal until it is in its steady state and
// keeps the last period, so the filtered signal is periodic too.
template <typename Filter>
void filterPeriodic(Signal& period, Filter& filter, int warmupPeriods = 2)
{
    for (int pass = 0; pass < warmupPeriods; ++pass)
        for (float s : period)
            filter(s);
    for (float& s : period)
        s = filter(s);
}

#endif

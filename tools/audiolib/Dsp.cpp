/*
 * Does the sample-level maths for synthesis: noise, filter coefficients, envelopes and edits on
 * whole buffers. Random and the filters carry their history from call to call, so each independent
 * stream needs its own object and must be fed in time order. The envelopes hold no state and can
 * be evaluated at any t. Buffer edits count in samples, with samplesFor converting from seconds.
 */
#include "Dsp.h"

#include <algorithm>
#include <cmath>

std::uint64_t Random::next()
{
    // The state steps by an odd constant and wraps modulo 2^64, so it takes every 64-bit value
    // before repeating; the mixing below alters only the returned copy.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Each sample closes the fraction a of the gap to the input: 1000 Hz at 44100 gives 1 -
// exp(-0.1425), about 0.133.
OnePole::OnePole(double cutoffHz, double rate) : a(1.0 - std::exp(-kTwoPi * cutoffHz / rate)) {}

// Dividing by a0 once here is what lets process() leave it out.
Biquad::Biquad(double b0_, double b1_, double b2_, double a0, double a1_, double a2_)
    : b0(b0_ / a0), b1(b1_ / a0), b2(b2_ / a0), a1(a1_ / a0), a2(a2_ / a0)
{
}

Biquad Biquad::lowPass(double hz, double q, double rate)
{
    const double w = kTwoPi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::highPass(double hz, double q, double rate)
{
    const double w = kTwoPi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::bandPass(double hz, double q, double rate)
{
    const double w = kTwoPi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    return Biquad(alpha, 0, -alpha, 1 + alpha, -2 * c, 1 - alpha);
}

Biquad Biquad::peaking(double hz, double q, double gainDb, double rate)
{
    const double w = kTwoPi * hz / rate;
    const double alpha = std::sin(w) / (2.0 * q);
    const double c = std::cos(w);
    // Divided by 40, not 20, because g acts twice at the centre: 12 dB gives g of about 2, and the
    // peak gain is g * g, about 4.
    const double g = std::pow(10.0, gainDb / 40.0);
    return Biquad(1 + alpha * g, -2 * c, 1 - alpha * g, 1 + alpha / g, -2 * c, 1 - alpha / g);
}

float StateVariableFilter::bandPass(float x, double hz, double q, double rate)
{
    // The tangent blows up at half the rate, so the cutoff is held just below it.
    const double g = std::tan(kPi * std::min(hz, 0.49 * rate) / rate);
    const double k = 1.0 / q;
    const double a1 = 1.0 / (1.0 + g * (g + k));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = double(x) - s2;
    const double v1 = a1 * s1 + a2 * v3;
    const double v2 = s2 + a2 * s1 + a3 * v3;
    s1 = 2.0 * v1 - s1;
    s2 = 2.0 * v2 - s2;
    low = v2;
    return float(k * v1);
}

double easeIn(double t, double attack)
{
    if (t <= 0.0)
        return 0.0;
    // With a zero attack the first test already succeeds, so the division is never reached.
    return t >= attack ? 1.0 : 0.5 - 0.5 * std::cos(kPi * t / attack);
}

double strike(double t, double attack, double tau)
{
    // The decay clock starts when the attack ends, so both pieces meet at 1.
    return easeIn(t, attack) * (t > attack ? std::exp(-(t - attack) / tau) : 1.0);
}

double gate(double t, double length, double attack, double release)
{
    if (t <= 0.0 || t >= length)
        return 0.0;
    // The release is the attack curve run on the time left.
    return easeIn(t, attack) * easeIn(length - t, release);
}

std::size_t samplesFor(double seconds, double rate)
{
    return std::size_t(std::lround(std::max(0.0, seconds) * rate));
}

float peakOf(const Signal& signal)
{
    float peak = 0.0f;
    for (float s : signal)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

void normalizePeak(Signal& signal, float peak)
{
    const float current = peakOf(signal);
    if (current <= 0.0f)
        return;
    const float gain = peak / current;
    for (float& s : signal)
        s *= gain;
}

void fadeEnds(Signal& signal, double inSeconds, double outSeconds, double rate)
{
    const std::size_t n = signal.size();
    // At least one sample keeps the division defined; the cap at n keeps short signals in bounds.
    const std::size_t in = std::min(n, std::max<std::size_t>(1, samplesFor(inSeconds, rate)));
    const std::size_t out = std::min(n, std::max<std::size_t>(1, samplesFor(outSeconds, rate)));
    for (std::size_t i = 0; i < in; ++i)
        signal[i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(in)));
    for (std::size_t i = 0; i < out; ++i)
        signal[n - 1 - i] *= float(0.5 - 0.5 * std::cos(kPi * double(i) / double(out)));
}

void mixInto(Signal& target, const Signal& source, std::size_t offset, float gain)
{
    for (std::size_t i = 0; i < source.size() && offset + i < target.size(); ++i)
        target[offset + i] += gain * source[i];
}

Signal foldToPeriod(const Signal& longSignal, std::size_t period)
{
    Signal folded(period, 0.0f);
    // The period must not be 0 here. With period 4, samples 1, 5 and 9 all add into slot 1.
    for (std::size_t i = 0; i < longSignal.size(); ++i)
        folded[i % period] += longSignal[i];
    return folded;
}

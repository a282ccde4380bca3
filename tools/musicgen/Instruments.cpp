/*
 * Turns a voice's notes into samples and adds them to the buffer it is given. renderVoice chooses
 * the path: the lead takes the whole event list at once, because its pitch and level carry over
 * from note to note, while drums, pads and plucked strings are rendered event by event and overlap
 * by summing. The random generator is shared by the plucked strings and the drums, so the order of
 * rendering decides which noise each note gets. shapeVoice filters a finished buffer in place, so
 * it belongs after the voice's notes are in and before other voices are mixed with them.
 */
#include "Instruments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

namespace {

constexpr double kRate = kMusicRate;

// Each instrument's settings where a voice sets none. Filters of 0 are off.
const std::map<std::string, std::map<std::string, double>> kDefaults = {
    {"banjo", {{"bright", 0.85}, {"decay", 1.0}, {"pick", 0.12}, {"release", 0.08}, {"legato", 2.0},
               {"lowcut", 160}, {"peak", 2400}, {"peakgain", 4}, {"peakq", 1.0}}},
    {"guitar", {{"bright", 0.5}, {"decay", 2.5}, {"pick", 0.22}, {"release", 0.1}, {"legato", 1.5},
                {"lowcut", 70}}},
    {"bass", {{"bright", 0.2}, {"decay", 1.4}, {"pick", 0.3}, {"release", 0.1}, {"body", 0.5}, {"highcut", 2500}}},
    {"lead", {{"vibrato", 0.2}, {"rate", 5.5}, {"glide", 0.05}, {"attack", 0.04}, {"release", 0.2},
              {"tone", 0.2}}},
    {"pad", {{"attack", 0.5}, {"release", 1.0}, {"detune", 8}, {"highcut", 1800}}},
};

// The table's value replaces the caller's fallback before the voice is asked, so a fallback counts
// only where the instrument has no entry: a banjo's legato is 2.0 although renderVoice passes 1.0.
double setting(const ScoreVoice& voice, const std::string& key, double fallback = 0.0)
{
    const auto instrument = kDefaults.find(voice.instrument);
    if (instrument != kDefaults.end()) {
        const auto value = instrument->second.find(key);
        if (value != instrument->second.end())
            fallback = value->second;
    }
    return voice.setting(key, fallback);
}

double timeOf(std::size_t i)
{
    return double(i) / kRate;
}

// --- Plucked strings ---------------------------------------------------------

struct PluckTone {
    double bright;   // 0 dark .. 1 bright: excitation and loop filter
    double decay;    // seconds for the string to fall by 60 dB
    double pick;     // where along the string it is picked, 0..0.5
    double release;  // seconds to fall by 60 dB once the note is let go
    double body;     // weight of a sine at the fundamental (a bass's boom)
};

// Karplus-Strong with a one-zero loop filter and an all-pass for the
// fractional part of the period, so that even short strings stay in tune.
void renderPluck(const PluckTone& tone, double hz, double velocity, std::size_t start, std::size_t hold,
                 Random& random, Signal& out)
{
    const double period = kRate / hz;
    // A filter that mixes in this share of the previous sample delays low frequencies by about as
    // many samples, so the same number is taken out of the period below. Brightness 0.85 gives
    // 0.2025.
    const double lowPassDelay = 0.5 - 0.35 * tone.bright;  // weight of the previous sample
    const double remainder = period - lowPassDelay;
    // Taking off 0.1 before the floor keeps the fraction between 0.1 and 1.1 unless the minimum of
    // 2 applies; near 0 the all-pass coefficient would approach 1 and ring. At 440 Hz and
    // brightness 0.5 the remainder is 99.902, the length 99, the fraction 0.902 and the
    // coefficient about 0.05.
    const std::size_t length = std::size_t(std::max(2.0, std::floor(remainder - 0.1)));
    const double fraction = remainder - double(length);
    const double allPass = (1.0 - fraction) / (1.0 + fraction);
    // The gain is applied once per trip round the line, so about hz * decay times in decay
    // seconds, and those factors multiply to 10^-3, or 60 dB. At 220 Hz and a decay of 2.5 that is
    // 550 trips.
    const double sustainGain = std::pow(10.0, -3.0 / (hz * tone.decay));
    const double releaseGain = std::pow(10.0, -3.0 / (hz * tone.release));

    // Excitation: noise, darker for soft notes, with the comb of the pick.
    std::vector<double> line(length);
    OnePole soften(400.0 + 9000.0 * tone.bright * (0.4 + 0.6 * velocity), kRate);
    for (double& s : line)
        s = soften.lowPass(float(random.bipolar()));
    const std::size_t pickAt = std::size_t(std::lround(tone.pick * double(length)));
    // Runs backward so that line[i - pickAt] is still the original noise; running forward would
    // subtract samples already combed.
    if (pickAt > 0)
        for (std::size_t i = length; i-- > pickAt;)
            line[i] -= line[i - pickAt];
    // The loop filter's weights add up to 1, so it passes a constant offset unweakened. Left in,
    // the mean would linger as long as the note and shift the whole signal.
    double mean = 0.0;
    for (double s : line)
        mean += s;
    mean /= double(length);
    for (double& s : line)
        s -= mean;

    const double level = 0.6 * velocity;
    // Per-sample decay of the body sine: 60 dB over decay, or over release.
    const double bodyHeld = std::exp(-6.9 / (tone.decay * kRate));
    const double bodyLetGo = std::exp(-6.9 / (tone.release * kRate));
    // Twice the release time takes the string 120 dB down: silence.
    const std::size_t limit = hold + samplesFor(2.0 * tone.release, kRate);
    // recentPeak starts at 1 so that the silence test cannot end the note before the first full
    // trip round the line has been measured.
    double previous = 0.0, allPassIn = 0.0, allPassOut = 0.0, recentPeak = 1.0, windowPeak = 0.0;
    double bodyLevel = 1.0;
    std::size_t at = 0;
    for (std::size_t n = 0; n < limit && start + n < out.size(); ++n) {
        const bool held = n < hold;
        // The sample is heard as it leaves the line, before filtering, so the first period is the
        // excitation itself and the later ones grow steadily duller.
        const double x = line[at];
        const double filtered = (1.0 - lowPassDelay) * x + lowPassDelay * previous;
        previous = x;
        const double tuned = allPass * filtered + allPassIn - allPass * allPassOut;
        allPassIn = filtered;
        allPassOut = tuned;
        line[at] = (held ? sustainGain : releaseGain) * tuned;
        at = (at + 1) % length;

        bodyLevel *= held ? bodyHeld : bodyLetGo;
        const double boom = tone.body * bodyLevel * easeIn(timeOf(n), 0.005) * std::sin(kTwoPi * hz * timeOf(n));
        out[start + n] += float(level * (x + boom));

        windowPeak = std::max(windowPeak, std::fabs(x) + std::fabs(boom));
        // The index returns to 0 once per trip, so the peak tested covers a whole period and a
        // single sample near a zero crossing cannot stop the note. A released string may stop at a
        // higher level than a held one.
        if (at == 0) {
            recentPeak = windowPeak;
            windowPeak = 0.0;
        }
        if (recentPeak < (held ? 1e-5 : 1e-4))
            break;
    }
}

// --- Lead --------------------------------------------------------------------

// One continuous voice: it slides between notes that follow one another
// without a rest, and swells into each note after a rest; its vibrato deepens
// as a note is held. tone mixes in the upper harmonics (0 a pure sine).
void renderLead(const ScoreVoice& voice, const std::vector<NoteEvent>& events, Signal& out)
{
    if (events.empty())
        return;
    // Pitch is kept in octaves (log2 of the frequency), so a depth in semitones is divided by 12.
    const double vibrato = setting(voice, "vibrato") / 12.0;
    const double vibratoRate = setting(voice, "rate");
    // Each of these is the share of the remaining gap closed per sample, with the setting as time
    // constant: a glide of 0.05 covers about 63% of an interval in 0.05 seconds. The floor of 1e-4
    // keeps a setting of 0 from dividing by zero.
    const double glide = 1.0 - std::exp(-1.0 / (std::max(setting(voice, "glide"), 1e-4) * kRate));
    const double attack = 1.0 - std::exp(-1.0 / (std::max(setting(voice, "attack"), 1e-4) * kRate));
    const double release = 1.0 - std::exp(-1.0 / (std::max(setting(voice, "release"), 1e-4) * kRate));
    const double tone = setting(voice, "tone");
    const double legato = setting(voice, "legato", 1.0);
    static const double kUpper[] = {0.5, 0.3, 0.2, 0.12};

    std::size_t next = 0;
    double pitch = 0.0, target = 0.0, velocity = 0.0, level = 0.0, phase = 0.0, wobble = 0.0, onset = 0.0;
    double noteEnd = 0.0;
    const std::size_t first = samplesFor(events.front().start, kRate);
    for (std::size_t n = first; n < out.size(); ++n) {
        const double t = timeOf(n);
        // Events must be sorted by start. When several fall due at the same sample, the last one
        // sets pitch, velocity and end.
        while (next < events.size() && events[next].start <= t) {
            const NoteEvent& event = events[next++];
            target = std::log2(event.frequency);
            velocity = event.velocity;
            noteEnd = event.start + event.seconds * legato;
            // Below this level the voice counts as having rested: the pitch jumps to the new note
            // and the vibrato starts again from nothing. Otherwise the pitch glides there and the
            // vibrato keeps its depth.
            if (level < 0.01) {
                pitch = target;
                onset = t;
            }
        }
        const bool sounding = t < noteEnd;
        // A silent gap between notes must not end the loop, so it stops only once the events are
        // used up and the release has faded.
        if (!sounding && next >= events.size() && level < 1e-5)
            break;
        const double goal = sounding ? velocity : 0.0;
        // The rate follows the direction of the change, so a softer note tied to a louder one
        // sinks to its level at the release speed.
        level += (goal - level) * (goal > level ? attack : release);
        pitch += (target - pitch) * glide;
        const double depth = vibrato * std::min(1.0, (t - onset) / 0.35);
        const double hz = std::exp2(pitch + depth * std::sin(wobble));
        wobble = std::fmod(wobble + kTwoPi * vibratoRate / kRate, kTwoPi);
        // Wrapping by a full turn leaves the harmonics below seamless, because they use whole
        // multiples of the phase.
        phase = std::fmod(phase + kTwoPi * hz / kRate, kTwoPi);
        double wave = std::sin(phase);
        // Harmonics 2 to 5 are added only below 0.45 of the rate, 19845 Hz, so they do not fold
        // back as aliases. At 4410 Hz the fourth, 17640 Hz, stays and the fifth, 22050 Hz, is
        // dropped.
        for (int k = 0; k < 4 && (k + 2) * hz < 0.45 * kRate; ++k)
            wave += tone * kUpper[k] * std::sin((k + 2) * phase);
        out[n] += float(0.5 * level * wave);
    }
}

// --- Pad ---------------------------------------------------------------------

// A sawtooth with its step smoothed by a polynomial band-limited step, so high
// notes do not alias.
double sawSample(double phase, double step)
{
    double value = 2.0 * phase - 1.0;
    // The correction reaches one sample to either side of the jump. Both branches come to 0 at the
    // jump itself and meet the plain ramp at a distance of one step, so no new corner step
    // appears.
    if (phase < step) {
        const double x = phase / step;
        value -= x + x - x * x - 1.0;
    } else if (phase > 1.0 - step) {
        const double x = (phase - 1.0) / step;
        value -= x * x + x + x + 1.0;
    }
    return value;
}

void renderPad(const ScoreVoice& voice, const NoteEvent& event, std::size_t start, Signal& out)
{
    const double attack = setting(voice, "attack");
    const double release = std::max(setting(voice, "release"), 0.01);
    const double cents = setting(voice, "detune");
    const double hold = event.seconds * setting(voice, "legato", 1.0);
    // 8 cents either way puts the outer saws of a 440 Hz note at about 438 and 442 Hz, which beat
    // slowly against the middle one.
    const double detune[] = {std::exp2(-cents / 1200.0), 1.0, std::exp2(cents / 1200.0)};
    // Spread starting phases keep the three jumps from landing together at the onset.
    double phases[] = {0.0, 0.31, 0.67};
    const std::size_t count = samplesFor(hold + release * 1.5, kRate);
    for (std::size_t n = 0; n < count && start + n < out.size(); ++n) {
        const double t = timeOf(n);
        // The release falls from the level the attack had reached by the end of the hold, so a
        // note shorter than its attack does not leap to full level when let go.
        const double envelope = t < hold ? easeIn(t, attack)
                                         : easeIn(hold, attack) * std::exp(-(t - hold) * 5.0 / release);
        double sum = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double step = event.frequency * detune[k] / kRate;
            sum += sawSample(phases[k], step);
            phases[k] = std::fmod(phases[k] + step, 1.0);
        }
        // After 1.5 release times the exponential is down to e^-7.5, about 0.0006. The ease driven
        // by the samples left takes that rest to zero over the last 10 ms.
        out[start + n] += float(0.2 * event.velocity * envelope * easeIn(double(count - n) / kRate, 0.01) * sum);
    }
}

// --- Drums -------------------------------------------------------------------

Signal noise(std::size_t count, Random& random)
{
    Signal signal(count);
    for (float& s : signal)
        s = float(random.bipolar());
    return signal;
}

struct DrumKind {
    const char* name;
    double seconds;  // length of a hit at decay 1
};

constexpr DrumKind kDrums[] = {{"kick", 0.6}, {"snare", 0.4}, {"brush", 0.45}, {"hat", 0.25},
                               {"shaker", 0.25}, {"rim", 0.15}, {"snap", 0.15}, {"crash", 4.0}};

// One drum hit: noise and tones under envelopes, ending in silence.
Signal drumHit(const std::string& kind, double decay, double tune, Random& random)
{
    double seconds = 0.0;
    for (const DrumKind& drum : kDrums)
        if (kind == drum.name)
            seconds = drum.seconds * decay;
    const std::size_t count = samplesFor(seconds, kRate);
    // One stretch of noise serves every noise layer of the hit, so the crash's two filters shape
    // the same hiss. Its length follows decay, so changing decay also changes the noise later hits
    // draw.
    Signal hiss = noise(count, random);
    Signal hit(count, 0.0f);

    const auto toneAt = [&hit, count](double hz, double level, double attack, double tau, double sweep,
                                      double sweepTau) {
        double phase = 0.0;
        for (std::size_t n = 0; n < count; ++n) {
            const double t = timeOf(n);
            hit[n] += float(level * strike(t, attack, tau) * std::sin(phase));
            // The phase is summed step by step because the frequency moves. The kick starts at 48
            // * 3.1 = 148.8 Hz and sinks toward 48 Hz with a time constant of 0.03 seconds.
            phase += kTwoPi * hz * (1.0 + sweep * std::exp(-t / sweepTau)) / kRate;
        }
    };
    // The filter is taken by value, so each layer runs on its own filter state.
    const auto noiseAt = [&hit, &hiss, count](Biquad filter, double level, double attack, double tau) {
        for (std::size_t n = 0; n < count; ++n)
            hit[n] += float(level * strike(timeOf(n), attack, tau)) * filter.process(hiss[n]);
    };

    if (kind == "kick") {
        toneAt(48.0 * tune, 1.0, 0.001, 0.25 * decay, 2.1, 0.03);
        noiseAt(Biquad::lowPass(3000.0, 0.7, kRate), 0.25, 0.0005, 0.003);
    } else if (kind == "snare") {
        toneAt(185.0 * tune, 0.5, 0.001, 0.08 * decay, 0.1, 0.01);
        // With a sweep of 0 the pitch holds still, and the 1.0 after it only keeps the division by
        // sweepTau defined.
        toneAt(330.0 * tune, 0.3, 0.001, 0.05 * decay, 0.0, 1.0);
        noiseAt(Biquad::highPass(1500.0, 0.7, kRate), 0.8, 0.001, 0.15 * decay);
    } else if (kind == "brush") {
        noiseAt(Biquad::bandPass(3500.0 * tune, 0.6, kRate), 0.9, 0.012, 0.1 * decay);
    } else if (kind == "hat") {
        noiseAt(Biquad::highPass(7000.0 * tune, 0.7, kRate), 0.7, 0.0005, 0.035 * decay);
    } else if (kind == "shaker") {
        noiseAt(Biquad::bandPass(6500.0 * tune, 1.2, kRate), 0.9, 0.012, 0.045 * decay);
    } else if (kind == "rim") {
        toneAt(1750.0 * tune, 0.6, 0.0003, 0.012 * decay, 0.0, 1.0);
        toneAt(820.0 * tune, 0.5, 0.0003, 0.025 * decay, 0.0, 1.0);
        noiseAt(Biquad::highPass(3000.0, 0.7, kRate), 0.5, 0.0002, 0.002);
    } else if (kind == "snap") {
        noiseAt(Biquad::bandPass(2300.0 * tune, 1.8, kRate), 1.6, 0.0005, 0.02 * decay);
        toneAt(1500.0 * tune, 0.2, 0.0005, 0.015 * decay, 0.0, 1.0);
    } else {  // crash
        noiseAt(Biquad::highPass(3500.0 * tune, 0.7, kRate), 0.5, 0.002, 1.1 * decay);
        noiseAt(Biquad::bandPass(7000.0 * tune, 0.8, kRate), 0.4, 0.002, 0.8 * decay);
    }
    // The envelopes decay exponentially and may still be above zero where the buffer ends, so the
    // end is faded. A rim at decay 0.5 lasts 0.075 seconds and gets a fade of 0.015 instead of
    // 0.02.
    fadeEnds(hit, 0.0, std::min(0.02, 0.2 * seconds), kRate);
    return hit;
}

}  // namespace

void renderVoice(const ScoreVoice& voice, const std::vector<NoteEvent>& events, Random& random, Signal& out)
{
    if (voice.instrument == "lead") {
        renderLead(voice, events, out);
        return;
    }
    const double legato = setting(voice, "legato", 1.0);
    // Settings belong to the voice, so they are read once for all its notes. The floor on release
    // keeps the release gains from dividing by zero.
    const PluckTone pluck = {setting(voice, "bright"), setting(voice, "decay"), setting(voice, "pick"),
                             std::max(setting(voice, "release"), 0.01), setting(voice, "body")};
    for (const NoteEvent& event : events) {
        const std::size_t start = samplesFor(event.start, kRate);
        if (voice.isDrum()) {
            const Signal hit = drumHit(voice.instrument, setting(voice, "decay", 1.0), setting(voice, "tune", 1.0),
                                       random);
            mixInto(out, hit, start, float(event.velocity));
        } else if (voice.instrument == "pad") {
            renderPad(voice, event, start, out);
        } else {
            // Legato stretches the hold beyond the written length: a half-second banjo note at 2.0
            // is held for a second and rings on under the next one.
            renderPluck(pluck, event.frequency, event.velocity, start, samplesFor(event.seconds * legato, kRate),
                        random, out);
        }
    }
}

void shapeVoice(const ScoreVoice& voice, Signal& signal)
{
    // A Q of 0.707 gives both cuts a flat passband with no bump at the corner, so any emphasis
    // comes from the peak filter alone.
    if (const double hz = setting(voice, "lowcut"); hz > 0.0)
        Biquad::highPass(hz, 0.707, kRate).processAll(signal);
    if (const double hz = setting(voice, "highcut"); hz > 0.0)
        Biquad::lowPass(hz, 0.707, kRate).processAll(signal);
    if (const double hz = setting(voice, "peak"); hz > 0.0)
        Biquad::peaking(hz, setting(voice, "peakq", 1.0), setting(voice, "peakgain"), kRate).processAll(signal);
}

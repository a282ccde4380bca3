/*
 * Renders each voice into its own mono buffer, pans it into the stereo mix and adds a share of it
 * to one mono reverb send. eventsOf() turns written beats into seconds with lateness, strumming
 * and velocity spread, and renderVoice() goes on drawing from the same random generator. The
 * reverb and the DC filter run over the whole length, tail included, before the track is folded or
 * faded. Levelling comes last because those steps can change the peak.
 */
#include "Renderer.h"

#include "Instruments.h"
#include "Reverb.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRate = kMusicRate;
// Longer than any string's ring and the reverb's decay: what is left after it
// lies far below the 16-bit floor.
constexpr double kLoopTailSeconds = 8.0;
constexpr double kDcCutoffHz = 15.0;
constexpr double kLongestFadeSeconds = 1.5;

double frequencyOf(int pitch)
{
    return 440.0 * std::exp2((pitch - 69) / 12.0);
}

std::vector<NoteEvent> eventsOf(const Score& score, const ScoreVoice& voice, Random& random)
{
    const int octave = int(voice.setting("octave", 0.0));
    const double strum = voice.setting("strum", 0.0);
    std::vector<NoteEvent> events;
    for (const ScoreNote& note : voice.notes) {
        const double start = score.secondsAt(note.beat);
        const double late = score.lateness * random.uniform();
        const double velocity = note.velocity * (1.0 + score.velocitySpread * random.bipolar());
        // The length is the difference of two swung times: at tempo 120 and swing 0.6, a half-beat
        // note on the beat lasts 0.3 s and one off the beat 0.2 s.
        events.push_back({start + late + strum * note.chordIndex, score.secondsAt(note.beat + note.beats) - start,
                          note.pitch < 0 ? 0.0 : frequencyOf(note.pitch + 12 * octave),
                          std::clamp(velocity, 0.05, 1.0)});
    }
    // Lateness, strumming and seq jumps back to earlier bars can leave the notes out of time
    // order.
    std::stable_sort(events.begin(), events.end(),
                     [](const NoteEvent& a, const NoteEvent& b) { return a.start < b.start; });
    return events;
}

void removeDc(Signal& signal)
{
    OnePole dc(kDcCutoffHz, kRate);
    for (float& s : signal)
        s = dc.highPass(s);
}

}  // namespace

StereoTrack renderScore(const Score& score)
{
    const std::size_t period = samplesFor(score.lengthSeconds(), kRate);
    const double tail = score.loop ? kLoopTailSeconds : score.ending;
    const std::size_t total = period + samplesFor(tail, kRate);

    StereoTrack track{Signal(total, 0.0f), Signal(total, 0.0f)};
    Signal sends(total, 0.0f);
    for (std::size_t v = 0; v < score.voices.size(); ++v) {
        const ScoreVoice& voice = score.voices[v];
        // The large factor keeps seed 1, voice 1 apart from seed 2, voice 0, which a plain sum
        // would make equal.
        Random random(std::uint64_t(score.seed) * 0x100000001B3ull + v);
        Signal sound(total, 0.0f);
        renderVoice(voice, eventsOf(score, voice, random), random, sound);
        shapeVoice(voice, sound);

        const double gain = voice.setting("gain", 0.5);
        // Pan becomes an angle from 0 to a quarter turn, so the squares of the two gains keep the
        // same sum; the centre gives each side about 0.707 of the gain.
        const double angle = (std::clamp(voice.setting("pan", 0.0), -1.0, 1.0) + 1.0) * kPi / 4.0;
        const float toLeft = float(gain * std::cos(angle));
        const float toRight = float(gain * std::sin(angle));
        const float toRoom = float(gain * voice.setting("reverb", 0.2));
        for (std::size_t i = 0; i < total; ++i) {
            track.left[i] += toLeft * sound[i];
            track.right[i] += toRight * sound[i];
            sends[i] += toRoom * sound[i];
        }
    }

    Reverb room(kRate, score.roomSize, score.damping);
    for (std::size_t i = 0; i < total; ++i) {
        float left = 0.0f, right = 0.0f;
        room.process(sends[i], left, right);
        track.left[i] += left;
        track.right[i] += right;
    }
    removeDc(track.left);
    removeDc(track.right);

    if (score.loop) {
        track.left = foldToPeriod(track.left, period);
        track.right = foldToPeriod(track.right, period);
    } else {
        const double fade = std::min(kLongestFadeSeconds, 0.5 * tail);
        fadeEnds(track.left, 0.002, fade, kRate);
        fadeEnds(track.right, 0.002, fade, kRate);
    }

    // One gain for both channels keeps the stereo balance; a silent track is left alone, since its
    // peak of 0 cannot be divided by.
    const float peak = std::max(peakOf(track.left), peakOf(track.right));
    if (peak > 0.0f) {
        const float gain = float(score.level) / peak;
        for (Signal* channel : {&track.left, &track.right})
            for (float& s : *channel)
                s *= gain;
    }
    return track;
}

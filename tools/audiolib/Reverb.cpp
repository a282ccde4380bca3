/*
 * Feeds each scaled input sample through two independent channels. Within a channel the combs all
 * hear the same input and their outputs are summed; the all-passes then smear that sum one after
 * another. The delay lines hold the past, so samples must arrive in order, and the tail is heard
 * by feeding zeros after the sound.
 */
#include "Reverb.h"

#include <cmath>

namespace {

// Delay lengths in samples at 44.1 kHz: mutually prime-ish, so the combs'
// echoes do not pile up on one another; scaled to other rates.
constexpr int kCombTuning[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr int kAllPassTuning[] = {556, 441, 341, 225};
constexpr int kStereoSpread = 23;
constexpr float kInputGain = 0.015f;
constexpr float kAllPassFeedback = 0.5f;

std::size_t scaled(int samples, double rate)
{
    // For example, 1116 samples become 558 at 22050 Hz.
    return std::size_t(std::lround(samples * rate / 44100.0));
}

}  // namespace

// A roomSize of 1 gives a feedback of 0.98, still below 1, so the echoes die away.
Reverb::Reverb(double rate, double roomSize, double damping)
    : feedback(float(0.7 + 0.28 * roomSize)), damp(float(0.4 * damping))
{
    for (int side = 0; side < 2; ++side) {
        Channel& channel = side == 0 ? leftChannel : rightChannel;
        const int spread = side == 0 ? 0 : kStereoSpread;
        for (int tuning : kCombTuning)
            channel.combs.push_back(Comb{std::vector<float>(scaled(tuning + spread, rate), 0.0f)});
        for (int tuning : kAllPassTuning)
            channel.allPasses.push_back(AllPass{std::vector<float>(scaled(tuning + spread, rate), 0.0f)});
    }
}

float Reverb::processChannel(Channel& channel, float input)
{
    float sum = 0.0f;
    for (Comb& comb : channel.combs) {
        const float out = comb.line[comb.at];
        // This low-pass sits inside the loop, so treble loses more on every round trip.
        comb.store = out * (1.0f - damp) + comb.store * damp;
        comb.line[comb.at] = input + comb.store * feedback;
        comb.at = (comb.at + 1) % comb.line.size();
        sum += out;
    }
    for (AllPass& pass : channel.allPasses) {
        const float delayed = pass.line[pass.at];
        // The line must take the incoming sum before sum is overwritten below.
        pass.line[pass.at] = sum + delayed * kAllPassFeedback;
        pass.at = (pass.at + 1) % pass.line.size();
        sum = delayed - sum;
    }
    return sum;
}

void Reverb::process(float input, float& left, float& right)
{
    const float in = input * kInputGain;
    left = processChannel(leftChannel, in);
    right = processChannel(rightChannel, in);
}

#ifndef KAVREL_TOOLS_REVERB_H
#define KAVREL_TOOLS_REVERB_H

// A room reverb for the generators: eight damped feedback combs in parallel
// and four all-passes in series per channel, the right channel's delays a
// little longer than the left's for width. Mono in, stereo wet out. Linear and
// time-invariant, so a reverberated loop can still be folded into its period.

#include <cstddef>
#include <vector>

class Reverb {
public:
    // roomSize and damping 0..1: a larger room rings longer, more damping
    // darkens the tail faster.
    Reverb(double rate, double roomSize, double damping);

    void process(float input, float& left, float& right);

private:
    struct Comb {
        std::vector<float> line;
        std::size_t at = 0;
        float store = 0.0f;
    };
    struct AllPass {
        std::vector<float> line;
        std::size_t at = 0;
    };
    struct Channel {
        std::vector<Comb> combs;
        std::vector<AllPass> allPasses;
    };

    float processChannel(Channel& channel, float input);

    Channel leftChannel;
    Channel rightChannel;
    float feedback;
    float damp;
};

#endif

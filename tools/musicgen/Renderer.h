#ifndef KAVREL_TOOLS_RENDERER_H
#define KAVREL_TOOLS_RENDERER_H

// Turns a score into a finished stereo track at kMusicRate: every voice
// rendered, shaped, panned and sent to a shared room reverb, then the mix
// levelled to the score's peak.
//
// A looping score is rendered for its period plus a generous tail and then
// folded into its period (sample i added into sample i mod period): the notes
// ringing over the end, the reverb's tail and the late notes of the last bar
// land on the start, just as they do when the track repeats. The folded track
// is therefore exactly one period of the endlessly repeated piece and its end
// runs into its start without a seam. A score that does not loop keeps its
// ending and fades out over the last part of it.

#include "Dsp.h"
#include "Score.h"

struct StereoTrack {
    Signal left;
    Signal right;
};

StereoTrack renderScore(const Score& score);

#endif

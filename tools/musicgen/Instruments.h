#ifndef KAVREL_TOOLS_INSTRUMENTS_H
#define KAVREL_TOOLS_INSTRUMENTS_H

// musicgen's instruments. Each renders the notes of one voice into that
// voice's mono buffer at kMusicRate:
//  - banjo, guitar, bass: plucked strings (Karplus-Strong: a burst of noise
//    circulating in a tuned, lossy delay line);
//  - lead: one sliding, vibrato voice (the kind of tone a theremin or a fiddle
//    gives), pad: soft detuned saw chords;
//  - kick, snare, brush, hat, shaker, rim, snap, crash: synthesised drums.
// The voice's settings (Score.h) shape each instrument; what a voice leaves
// unset takes the instrument's own default.

#include "Dsp.h"
#include "Score.h"

#include <vector>

constexpr int kMusicRate = 44100;

struct NoteEvent {
    double start;      // seconds
    double seconds;    // written length
    double frequency;  // Hz; 0 for a drum hit
    double velocity;   // 0..1
};

void renderVoice(const ScoreVoice& voice, const std::vector<NoteEvent>& events, Random& random, Signal& out);

// The voice's tone filters (low cut, high cut, peak), with the instrument's
// defaults where the voice sets none.
void shapeVoice(const ScoreVoice& voice, Signal& signal);

#endif

#ifndef KAVREL_TOOLS_EFFECTS_H
#define KAVREL_TOOLS_EFFECTS_H

// The game's sound effects, each synthesised from a fixed seed at
// kEffectRate, mono. One-shots start and end in silence; loops are exactly
// one period of an endlessly repeating sound, so their last sample leads
// into their first.

#include "Dsp.h"

#include <string>
#include <vector>

constexpr int kEffectRate = 22050;

struct Effect {
    const char* fileName;  // as the game names it below its sound folder
    Signal (*make)();
};

const std::vector<Effect>& allEffects();

// The effect of that file name, or null.
const Effect* findEffect(const std::string& fileName);

#endif

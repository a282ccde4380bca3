#ifndef KAVREL_TOOLS_WAVE_H
#define KAVREL_TOOLS_WAVE_H

// The WAV writer of the sound effects: a canonical 44-byte RIFF header and
// 16-bit signed little-endian PCM, one channel.

#include "Dsp.h"

#include <cstdint>
#include <string>
#include <vector>

// Rounds each sample to 16 bits, clamped to -32767..32767.
std::vector<std::int16_t> toPcm16(const Signal& signal);

// Creates the file's folders and writes the whole file; false (after a
// message on standard error) when it cannot.
bool writeWavMono16(const std::string& path, const Signal& signal, int rate);

#endif

#ifndef KAVREL_TESTS_SOUND_LOOPBACKDEVICE_H
#define KAVREL_TESTS_SOUND_LOOPBACKDEVICE_H

// The sound tests' audio device. The sound manager has ALUT open the default
// device; in these tests that is OpenAL Soft's loopback device, which mixes
// only when a test asks it to. What has played, and whether a track was
// refilled in time, then follows from how much audio was mixed, never from
// how busy the machine is. It mixes 44.1 kHz stereo floats.

#include <vector>

constexpr int LOOPBACK_RATE = 44100;

// From now on the default device is the one that OpenAL Soft's configuration
// names, for the tests of a machine with no device or a small one; it plays
// in real time.
void useConfiguredDevice();

// Mixes that many frames on the current context's loopback device.
void mixLoopback(int frames);

// The left channel of all that the loopback device mixed since it opened.
const std::vector<float>& loopbackLeftChannel();

#endif

#ifndef KAVREL_TESTS_SOUND_SOUNDTESTSUPPORT_H
#define KAVREL_TESTS_SOUND_SOUNDTESTSUPPORT_H

// What every sound test needs: a working directory of its own with
// Assets/Sounds/ in it, sound files made on the spot, the game loop's passes
// with the audio that plays meanwhile, and the log lines a call writes.

#include "sound/SoundManager.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

class SoundTest : public testing::Test {
protected:
    SoundTest();
    // Destroys the sound manager, which closes the device and its files,
    // before the folder goes.
    ~SoundTest() override;

    // The file's path on disk: Assets/Sounds/<name> in the test's folder.
    std::string soundPath(const std::string& name) const;
    // A mono 16-bit WAV of a sine at half of full scale.
    void writeTone(const std::string& name, double frequency, double seconds, int rate = 22050) const;
    // An Ogg Vorbis track of sines at half of full scale, one after another,
    // 44.1 kHz, with one or two channels (encoded by sox and oggenc). Each
    // sine starts at phase 0: whole periods join without a step.
    struct Tone {
        double frequency;
        double seconds;
    };
    void writeTrack(const std::string& name, const std::vector<Tone>& tones, int channels) const;
    void writeTrack(const std::string& name, double frequency, double seconds, int channels) const;

    TestTree tree;

private:
    WorkingDirectory inTree;
};

// Lets that many seconds of audio play the way they do in the game loop: one
// SoundManager::updateMusic before every few milliseconds mixed on the
// loopback device (see LoopbackDevice.h).
void runGameLoop(SoundManager& manager, float seconds);

// How many of this process's file descriptors are open on the file.
int openDescriptors(const std::string& path);

// Everything that the call writes to standard output, where log lines go.
template <typename Call>
std::string logOf(Call&& call)
{
    testing::internal::CaptureStdout();
    std::forward<Call>(call)();
    return testing::internal::GetCapturedStdout();
}

// Log output with SoundManager.cpp's source lines masked as "#", and the line
// that SoundManager logs for a message in that form, "<ERROR>
// [SoundManager.cpp:#]\tmessage": tests compare whole lines without pinning
// line numbers.
std::string withLinesMasked(const std::string& log);
std::string soundManagerLine(const std::string& tag, const std::string& message);

#endif

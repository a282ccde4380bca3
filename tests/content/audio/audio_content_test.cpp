// The sound effects and music tracks of the run tree, opened as the game opens
// them: each name below the sound folder, resolved from the game's working
// directory, effects read by ALUT's WAV reader and tracks by libvorbisfile.
#include "platform/DataPath.h"

#include "support/TestTree.h"

#include <AL/alut.h>
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {

enum class Shape { OneShot, Loop };

struct SoundFile {
    const char* name;  // as the code names it, below "Assets\Sounds\"
    Shape shape;
    double minSeconds;
    double maxSeconds;
};

const SoundFile kEffects[] = {
    {"ambience.wav", Shape::Loop, 8.0, 30.0},
    {"beepwarning.wav", Shape::OneShot, 0.1, 1.0},
    {"forceon.wav", Shape::OneShot, 0.2, 2.0},
    {"forceoff.wav", Shape::OneShot, 0.2, 2.0},
    {"holo loop.wav", Shape::Loop, 1.0, 10.0},
    {"hologramon.wav", Shape::OneShot, 0.2, 2.0},
    {"mothership.wav", Shape::Loop, 2.0, 10.0},
    {"hatch.wav", Shape::OneShot, 0.3, 3.0},
    {"footstepwalk.wav", Shape::OneShot, 0.1, 0.6},
    {"footsteprun.wav", Shape::OneShot, 0.1, 0.6},
    {"walkwood.wav", Shape::OneShot, 0.1, 0.6},
    {"runwood.wav", Shape::OneShot, 0.1, 0.6},
    {"richochet.wav", Shape::OneShot, 0.2, 2.0},
    {"whistleing.wav", Shape::OneShot, 0.5, 3.0},
};

const SoundFile kTracks[] = {
    {"yorn relaxed loop.ogg", Shape::Loop, 30.0, 120.0},
    {"yorn berserk loop.ogg", Shape::Loop, 30.0, 120.0},
    {"yorn theme.ogg", Shape::OneShot, 40.0, 90.0},
    {"yorn spy vs. banjo spy.ogg", Shape::Loop, 20.0, 120.0},
};

constexpr int kFullScale = 32767;
// Headroom: a peak above this is at (or a codec's overshoot away from) clipping.
constexpr int kHighestPeak = kFullScale * 99 / 100;
// Below this the file is as good as silent: nothing was generated.
constexpr int kLowestPeak = kFullScale / 10;
// A one-shot starts and ends this close to silence, so it cannot click.
constexpr int kQuietEdge = kFullScale / 100;
// How much a loop's seam may exceed the steps beside it: the rounding of PCM
// samples, and for a decoded track the encoder's noise at the stream's ends.
constexpr int kPcmSeamAllowance = 64;
constexpr int kCodecSeamAllowance = kFullScale / 50;

// Names the sound in test listings and failures (instead of its bytes).
void PrintTo(const SoundFile& sound, std::ostream* out)
{
    *out << sound.name;
}

std::string soundPath(const char* name)
{
    return resolveDataPath(std::string("Assets\\Sounds\\") + name);
}

std::string gameDirectory()
{
    const char* run = std::getenv("KAVREL_RUN_DIR");
    return std::string(run ? run : ".") + "/Game";
}

std::string testName(const testing::TestParamInfo<SoundFile>& info)
{
    std::string name = info.param.name;
    std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); },
                    '_');
    return name;
}

int peakOf(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (std::int16_t s : samples)
        peak = std::max(peak, std::abs(int(s)));
    return peak;
}

// A loop is heard from its last sample straight into its first. A click is a
// jump there beyond anything the signal does around it, so the seam's step
// may not exceed the larger of the steps beside it by more than the allowance.
void expectSeamless(const std::vector<std::int16_t>& s, int allowance, const std::string& what)
{
    ASSERT_GE(s.size(), 3u) << what;
    const int seam = std::abs(int(s.front()) - int(s.back()));
    const int before = std::abs(int(s[s.size() - 1]) - int(s[s.size() - 2]));
    const int after = std::abs(int(s[1]) - int(s[0]));
    EXPECT_LE(seam, std::max(before, after) + allowance)
        << what << ": ends on " << s[s.size() - 2] << ", " << s.back() << " and starts with " << s[0] << ", " << s[1];
}

void expectCleanLevels(const std::vector<std::int16_t>& samples, Shape shape, int seamAllowance,
                       const std::string& what)
{
    const int peak = peakOf(samples);
    EXPECT_LE(peak, kHighestPeak) << what << " clips";
    EXPECT_GE(peak, kLowestPeak) << what << " is silent";
    if (shape == Shape::Loop) {
        expectSeamless(samples, seamAllowance, what);
    } else {
        EXPECT_LE(std::abs(int(samples.front())), kQuietEdge) << what << " starts with a click";
        EXPECT_LE(std::abs(int(samples.back())), kQuietEdge) << what << " ends with a click";
    }
}

class EffectFile : public testing::TestWithParam<SoundFile> {
protected:
    WorkingDirectory inGame{gameDirectory()};
};

// ALUT's reader needs no device or context: the game's sound manager loads
// through it in the same way (with the reader's presets for a missing file).
TEST_P(EffectFile, LoadsAsSixteenBitMonoAt22050HzWithCleanLevels)
{
    const SoundFile& sound = GetParam();
    std::string path = soundPath(sound.name);
    ALenum format = AL_FORMAT_MONO16;
    ALvoid* data = nullptr;
    ALsizei size = 0;
    ALsizei frequency = 22050;
    ALboolean loop = AL_FALSE;
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(&path[0]), &format, &data, &size, &frequency, &loop);
    ASSERT_NE(data, nullptr) << path;
    std::vector<std::int16_t> samples(std::size_t(size) / 2);
    std::memcpy(samples.data(), data, samples.size() * 2);
    alutUnloadWAV(format, data, size, frequency);

    EXPECT_EQ(format, AL_FORMAT_MONO16);
    EXPECT_EQ(frequency, 22050);
    ASSERT_EQ(size % 2, 0);
    const double seconds = double(samples.size()) / frequency;
    EXPECT_GE(seconds, sound.minSeconds);
    EXPECT_LE(seconds, sound.maxSeconds);
    expectCleanLevels(samples, sound.shape, kPcmSeamAllowance, sound.name);
}

INSTANTIATE_TEST_SUITE_P(Sounds, EffectFile, testing::ValuesIn(kEffects), testName);

class MusicTrack : public testing::TestWithParam<SoundFile> {
protected:
    WorkingDirectory inGame{gameDirectory()};
};

TEST_P(MusicTrack, StreamsWithItsLengthAndCleanLevels)
{
    const SoundFile& track = GetParam();
    const std::string path = soundPath(track.name);
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr) << path;
    OggVorbis_File stream;
    if (ov_open(file, &stream, nullptr, 0) < 0) {
        std::fclose(file);
        FAIL() << path << " is no Ogg Vorbis stream";
    }
    const vorbis_info* info = ov_info(&stream, -1);
    const int channels = info->channels;
    const long rate = info->rate;
    const ogg_int64_t frames = ov_pcm_total(&stream, -1);
    const double seconds = double(frames) / double(rate);

    std::vector<std::int16_t> interleaved;
    char buffer[65536];
    int section = 0;
    long got = 0;
    while ((got = ov_read(&stream, buffer, sizeof buffer, 0, 2, 1, &section)) > 0) {
        const std::size_t at = interleaved.size();
        interleaved.resize(at + std::size_t(got) / 2);
        std::memcpy(&interleaved[at], buffer, std::size_t(got));
    }
    ov_clear(&stream);

    ASSERT_EQ(got, 0) << "decoding error " << got;
    EXPECT_TRUE(channels == 1 || channels == 2);
    EXPECT_TRUE(rate == 22050 || rate == 44100);
    EXPECT_GE(seconds, track.minSeconds);
    EXPECT_LE(seconds, track.maxSeconds);
    ASSERT_EQ(interleaved.size(), std::size_t(frames) * std::size_t(channels)) << "decoded length";
    for (int c = 0; c < channels; ++c) {
        std::vector<std::int16_t> channel;
        for (std::size_t i = std::size_t(c); i < interleaved.size(); i += std::size_t(channels))
            channel.push_back(interleaved[i]);
        expectCleanLevels(channel, track.shape, kCodecSeamAllowance,
                          std::string(track.name) + " channel " + std::to_string(c));
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, MusicTrack, testing::ValuesIn(kTracks), testName);

}  // namespace

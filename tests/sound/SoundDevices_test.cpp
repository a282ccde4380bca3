// The sound that comes out, and machines whose audio differs: no device at
// all, or fewer sources than the pool needs. The sound is what the loopback
// device mixed; the other machines are OpenAL Soft configurations, which it
// reads once per process, when the first device opens, so every choice of
// device needs a process of its own; CTest runs each case alone. Run by hand,
// the cases of the first choice used run and the others skip.
#include "LoopbackDevice.h"
#include "SoundTestSupport.h"
#include "entities/Entity.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Outlives every test of the process: the configuration.
const TestTree& processFolder()
{
    static const TestTree folder;
    return folder;
}

// The choice of the loopback device, which needs no configuration.
const std::string LOOPBACK = "";

// Points OpenAL Soft at the configuration, or keeps the loopback device;
// false when this process opened its devices with another choice already.
bool useAudioDevice(const std::string& config)
{
    static std::optional<std::string> chosen;
    if (!chosen) {
        chosen = config;
        if (config != LOOPBACK) {
            useConfiguredDevice();
            setenv("ALSOFT_CONF", processFolder().write("alsoft.conf", config).c_str(), 1);
            // The variable would take precedence over the configured drivers.
            unsetenv("ALSOFT_DRIVERS");
        }
    }
    return *chosen == config;
}

class AudioDeviceTest : public SoundTest {
protected:
    explicit AudioDeviceTest(std::string config) : config(std::move(config)) {}

    void SetUp() override
    {
        if (!useAudioDevice(config))
            GTEST_SKIP() << "needs a process of its own, as CTest runs it";
    }

private:
    std::string config;
};

// ---- what the loopback device mixed ----

// Quieter than this (-60 dB of full scale) counts as silence.
constexpr float SILENCE = 1e-3f;

constexpr double TWO_PI = 6.283185307179586;

// The left channel of what was mixed; every sound played here is centred.
struct Capture {
    double rate = 0.0;
    std::vector<float> left;

    double seconds() const { return static_cast<double>(left.size()) / rate; }
    std::size_t at(double second) const
    {
        return std::min(left.size(), static_cast<std::size_t>(std::max(0.0, second) * rate));
    }
};

// From the first to the last sample louder than silence, in seconds.
struct Span {
    double begin = 0.0;
    double end = 0.0;
};

Span soundingSpan(const Capture& capture)
{
    const auto loud = [](float s) { return std::fabs(s) > SILENCE; };
    const auto first = std::find_if(capture.left.begin(), capture.left.end(), loud);
    const auto last = std::find_if(capture.left.rbegin(), capture.left.rend(), loud);
    EXPECT_NE(first, capture.left.end()) << "nothing was heard";
    return {static_cast<double>(first - capture.left.begin()) / capture.rate,
            static_cast<double>(capture.left.rend() - last) / capture.rate};
}

// From the upward zero crossings between the two times, placed between
// samples by linear interpolation.
double frequency(const Capture& capture, double from, double to)
{
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (std::size_t i = capture.at(from) + 1; i < capture.at(to); ++i) {
        const float before = capture.left[i - 1], after = capture.left[i];
        if (before < 0.0f && after >= 0.0f) {
            const double crossing = static_cast<double>(i - 1) + before / (before - after);
            if (crossings++ == 0)
                firstCrossing = crossing;
            lastCrossing = crossing;
        }
    }
    return crossings > 1 ? (crossings - 1) * capture.rate / (lastCrossing - firstCrossing) : 0.0;
}

// The longest run of silence between the two times, in seconds.
double longestSilence(const Capture& capture, double from, double to)
{
    std::size_t longest = 0, run = 0;
    for (std::size_t i = capture.at(from); i < capture.at(to); ++i) {
        run = std::fabs(capture.left[i]) > SILENCE ? 0 : run + 1;
        longest = std::max(longest, run);
    }
    return static_cast<double>(longest) / capture.rate;
}

// The share of the power between the two times that lies at the frequency:
// 1 for a pure tone of that frequency, near 0 when it is absent.
double toneShare(const Capture& capture, double from, double to, double hz)
{
    std::complex<double> sum;
    double power = 0.0;
    const std::size_t begin = capture.at(from), end = capture.at(to);
    for (std::size_t i = begin; i < end; ++i) {
        const double phase = TWO_PI * hz * static_cast<double>(i) / capture.rate;
        sum += double(capture.left[i]) * std::polar(1.0, -phase);
        power += double(capture.left[i]) * capture.left[i];
    }
    const double n = static_cast<double>(end - begin);
    return power > 0.0 ? 2.0 * std::norm(sum) / (n * power) : 0.0;
}

class WaveOutputTest : public AudioDeviceTest {
protected:
    WaveOutputTest() : AudioDeviceTest(LOOPBACK) {}

    // What came out of a device opened for the call and closed after it.
    Capture record(const std::function<void(SoundManager&)>& play)
    {
        play(*SoundManager::getInstance());
        Capture capture{LOOPBACK_RATE, loopbackLeftChannel()};
        SoundManager::destroyInstance();
        return capture;
    }
};

TEST_F(WaveOutputTest, AToneEffectSoundsOnceForItsLengthAtItsPitch)
{
    writeTone("tone.wav", 880.0, 0.3);
    const Capture out = record([](SoundManager& sound) {
        const unsigned int tone = sound.loadSound("tone.wav");
        runGameLoop(sound, 0.2f);
        sound.playSound(tone, 128, false, 0);
        runGameLoop(sound, 0.7f);
    });
    const Span tone = soundingSpan(out);
    EXPECT_GT(tone.begin, 0.15) << "silent until played";
    EXPECT_NEAR(tone.end - tone.begin, 0.3, 0.01);
    EXPECT_GT(out.seconds() - tone.end, 0.3) << "silent once it has played";
    EXPECT_NEAR(frequency(out, tone.begin + 0.02, tone.end - 0.02), 880.0, 880.0 * 0.005);
}

TEST_F(WaveOutputTest, ATrackIsHeardToItsEndAndALoopingOneRunsOnAcrossItsSeam)
{
    // Two tones of whole periods, so that the track's end runs into its start
    // without a step. 0.2 s ends within the first 65536-byte buffer (mono:
    // 0.74 s of it), 0.8 s after the second (stereo: 0.37 s each).
    const double tones[2] = {400.0, 600.0};
    struct Case {
        double seconds;
        int channels;
        bool loop;
    };
    const Case cases[] = {{0.2, 1, false}, {0.8, 2, false}, {0.2, 1, true}, {0.8, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << (c.loop ? "looping" : "not looping"));
        const double half = c.seconds / 2.0;
        const std::string name = "tones-" + std::to_string(static_cast<int>(c.seconds * 1000.0)) + "ms-" +
                                 std::to_string(c.channels) + "ch.ogg";
        writeTrack(name, {{tones[0], half}, {tones[1], half}}, c.channels);
        const Capture out = record([&](SoundManager& sound) {
            sound.playMusic(sound.loadMusic(name), 128, c.loop);
            runGameLoop(sound, 2.0f);
        });
        const Span track = soundingSpan(out);
        if (c.loop) {
            EXPECT_GT(track.end - track.begin, 1.8) << "still sounding when the device closed";
            EXPECT_LT(longestSilence(out, track.begin, track.end), 0.002);
        } else {
            EXPECT_NEAR(track.end - track.begin, c.seconds, 0.005);
            EXPECT_GT(out.seconds() - track.end, 1.0) << "silent once it has played";
        }
        // Each round holds both tones where the file has them: a round cut
        // short would shift the later ones.
        for (double round = track.begin; round + c.seconds <= track.end + 0.001; round += c.seconds) {
            for (int tone = 0; tone < 2; ++tone) {
                const double from = round + tone * half + 0.02;
                EXPECT_GT(toneShare(out, from, from + half - 0.04, tones[tone]), 0.9)
                    << tones[tone] << " Hz at " << from - track.begin << " s";
            }
        }
    }
}

TEST_F(WaveOutputTest, ASwitchedTrackTakesOverOnceTheOtherHasPlayedOut)
{
    writeTrack("first.ogg", 440.0, 3.0, 2);
    writeTrack("second.ogg", 660.0, 3.0, 1);
    const Capture out = record([](SoundManager& sound) {
        const unsigned int first = sound.loadMusic("first.ogg");
        const unsigned int second = sound.loadMusic("second.ogg");
        sound.playMusic(first, 128, false);
        runGameLoop(sound, 0.3f);
        sound.playMusic(second, 128, false);
        runGameLoop(sound, 1.6f);
    });
    const double start = soundingSpan(out).begin;
    // The first track's two buffers hold 0.74 s: both sound until then.
    EXPECT_GT(toneShare(out, start + 0.35, start + 0.65, 440.0), 0.2);
    EXPECT_GT(toneShare(out, start + 0.35, start + 0.65, 660.0), 0.2);
    EXPECT_NEAR(frequency(out, start + 0.9, start + 1.5), 660.0, 660.0 * 0.01);
    EXPECT_LT(toneShare(out, start + 0.9, start + 1.5, 440.0), 0.01);
}

// ---- no device ----

class NoDeviceTest : public AudioDeviceTest {
protected:
    NoDeviceTest() : AudioDeviceTest("[general]\ndrivers = nosuchdriver\n") {}
};

TEST_F(NoDeviceTest, EveryOperationDoesNothingAndTheGameGoesOn)
{
    writeTone("beep.wav", 880.0, 0.2);
    writeTrack("music.ogg", 440.0, 1.0, 2);
    SoundManager* sound = nullptr;
    const std::string opening = withLinesMasked(logOf([&] { sound = SoundManager::getInstance(); }));
    EXPECT_EQ(opening.rfind(soundManagerLine("<ERROR>", "Could not open the sound device ("), 0), 0u) << opening;

    const float vector[3] = {1.0f, 2.0f, 3.0f};
    Entity entity(&Entity::Type::TEST);
    EXPECT_EQ(logOf([&] {
                  EXPECT_EQ(sound->loadSound("beep.wav"), 0u);
                  EXPECT_EQ(sound->playSound("beep.wav", 128, true, 0), 0u);
                  EXPECT_EQ(sound->playSound(1u, 128, true, 0), 0u);
                  EXPECT_EQ(sound->playSoundAt("beep.wav", 128, true, &entity), 0u);
                  EXPECT_EQ(sound->playSoundAt(1u, 128, true, &entity), 0u);
                  sound->setSourceVolume(64, 1);
                  sound->stopSound(1);
                  sound->stopAllSounds();
                  EXPECT_FALSE(sound->isPlaying(1));
                  sound->setListenerPosition(vector);
                  sound->setListenerVelocity(vector);
                  sound->setListenerOrientation(vector, vector);
                  EXPECT_EQ(sound->loadMusic("music.ogg"), 0u);
                  sound->playMusic(1, 128, true);
                  sound->updateMusic();
                  sound->stopMusic();
                  EXPECT_EQ(sound->getCurrentMusic(), 0u);
                  EXPECT_EQ(sound->getMusicVolume(), 0);
                  EXPECT_FALSE(sound->isMusicLooping());
                  SoundManager::destroyInstance();
              }),
              "");
    EXPECT_EQ(openDescriptors(soundPath("music.ogg")), 0);
}

// ---- fewer sources than the pool needs ----

class SmallSourceLimitTest : public AudioDeviceTest {
protected:
    SmallSourceLimitTest() : AudioDeviceTest("[general]\ndrivers = null\nsources = 8\n") {}
};

TEST_F(SmallSourceLimitTest, EffectsFindNoSourceAndMusicPlaysUntilTheSourcesRunOut)
{
    writeTone("beep.wav", 880.0, 0.2);
    writeTrack("music0.ogg", 440.0, 1.0, 2);
    for (int i = 1; i <= 8; ++i)
        std::filesystem::copy_file(soundPath("music0.ogg"), soundPath("music" + std::to_string(i) + ".ogg"));
    SoundManager* sound = nullptr;
    EXPECT_EQ(withLinesMasked(logOf([&] { sound = SoundManager::getInstance(); })),
              soundManagerLine("<ERROR>", "could not gen sources\n"));

    const unsigned int beep = sound->loadSound("beep.wav");
    EXPECT_NE(beep, 0u);
    unsigned int played = 1;
    EXPECT_EQ(withLinesMasked(logOf([&] { played = sound->playSound(beep, 128, false, 0); })),
              soundManagerLine("<ERROR>", "Exceeded number of sources\n"));
    EXPECT_EQ(played, 0u);

    std::vector<unsigned int> tracks;
    for (int i = 0; i < 8; ++i)
        tracks.push_back(sound->loadMusic("music" + std::to_string(i) + ".ogg"));
    EXPECT_EQ(std::count(tracks.begin(), tracks.end(), 0u), 0);
    for (int attempt = 0; attempt < 2; ++attempt) {
        unsigned int ninth = 1;
        EXPECT_EQ(withLinesMasked(logOf([&] { ninth = sound->loadMusic("music8.ogg"); })),
                  soundManagerLine("<ERROR>", "Error generating the source in SoundManager::loadMusic\n"));
        EXPECT_EQ(ninth, 0u);
        EXPECT_EQ(openDescriptors(soundPath("music8.ogg")), 0);
    }

    sound->playMusic(tracks.back(), 128, false);
    EXPECT_TRUE(sound->isPlaying(tracks.back()));
    EXPECT_EQ(logOf([] { SoundManager::destroyInstance(); }), "");
}

}  // namespace

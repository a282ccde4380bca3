/*
 * Builds the surroundings of a sound test and drives its playback. The fixture creates a temporary
 * tree, makes it the working directory, and destroys the sound manager before either is undone.
 * Tones are computed and written directly, while tracks go through external programs. Playback
 * advances only as audio is mixed, in short passes that each update the music first.
 */
#include "SoundTestSupport.h"

#include "Dsp.h"
#include "LoopbackDevice.h"
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <regex>

namespace {

// 5 ms: short enough that a refill comes well before two 65536-byte buffers
// run out.
constexpr int GAME_LOOP_PASS_FRAMES = LOOPBACK_RATE / 200;

// The root of the tree, once Assets/Sounds/ exists in it.
std::string withSoundFolder(const TestTree& tree)
{
    tree.makeDir("Assets/Sounds");
    return tree.root();
}

}  // namespace

// tree is declared before inTree, so the folder exists before it is entered, and the old working
// directory is restored before the folder is removed.
SoundTest::SoundTest() : inTree(withSoundFolder(tree)) {}

SoundTest::~SoundTest()
{
    SoundManager::destroyInstance();
}

std::string SoundTest::soundPath(const std::string& name) const
{
    return tree.path("Assets/Sounds/" + name);
}

void SoundTest::writeTone(const std::string& name, double frequency, double seconds, int rate) const
{
    Signal tone(samplesFor(seconds, rate));
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>(std::sin(kTwoPi * frequency * static_cast<double>(i) / rate));
    EXPECT_TRUE(writeWavMono16(soundPath(name), tone, rate));
}

void SoundTest::writeTrack(const std::string& name, const std::vector<Tone>& tones, int channels) const
{
    // The intermediate WAV lies in the tree's root, outside Assets/Sounds, so it is not among the
    // sounds.
    const std::string source = tree.path(name + ".wav");
    // sox plays effect chains separated by ":" one after another.
    std::string chains;
    for (const Tone& tone : tones) {
        chains += (chains.empty() ? "" : " :") + std::string(" synth ") + std::to_string(tone.seconds) + " sine " +
                  std::to_string(tone.frequency) + " vol 0.5";
    }
    // oggenc runs only if sox succeeded, so a failure of either makes the exit status nonzero.
    const std::string command = "sox -n -r 44100 -b 16 -c " + std::to_string(channels) + " '" + source + "'" +
                                chains + " && oggenc -Q -o '" + soundPath(name) + "' '" + source + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

void SoundTest::writeTrack(const std::string& name, double frequency, double seconds, int channels) const
{
    writeTrack(name, {{frequency, seconds}}, channels);
}

void runGameLoop(SoundManager& manager, float seconds)
{
    const long frames = std::lround(seconds * LOOPBACK_RATE);
    for (long mixed = 0; mixed < frames; mixed += GAME_LOOP_PASS_FRAMES) {
        manager.updateMusic();
        // The last pass is cut to the frames that remain, so exactly the requested time is mixed.
        mixLoopback(static_cast<int>(std::min<long>(GAME_LOOP_PASS_FRAMES, frames - mixed)));
    }
}

int openDescriptors(const std::string& path)
{
    // The links in /proc/self/fd hold absolute, resolved paths, so the path is brought to that
    // form before comparing.
    const std::filesystem::path file = std::filesystem::weakly_canonical(path);
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        if (std::filesystem::read_symlink(entry.path(), ignored) == file)
            ++count;
    }
    return count;
}

std::string withLinesMasked(const std::string& log)
{
    static const std::regex lineNumber(R"(\[SoundManager\.cpp:\d+\])");
    return std::regex_replace(log, lineNumber, "[SoundManager.cpp:#]");
}

std::string soundManagerLine(const std::string& tag, const std::string& message)
{
    return tag + " [SoundManager.cpp:#]\t" + message;
}

// The cost of SoundManager::updateMusic per call while a track streams, the
// game loop's once-a-pass refill, against an empty call in the same run.
// Most passes find no buffer to refill; every 0.37 s of this stereo track one
// pass decodes 64 KiB, and the average carries those passes too.
#include "sound/SoundManager.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A folder with Assets/Sounds/stream.ogg in it: ten seconds of a stereo
// 44.1 kHz sine, made by sox and oggenc. Removed at exit.
class StreamFolder {
public:
    StreamFolder()
    {
        char pattern[] = "/tmp/kavrel-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        root = pattern;
        std::filesystem::create_directories(root + "/Assets/Sounds");
        const std::string command = "sox -n -r 44100 -b 16 -c 2 '" + root + "/stream.wav' synth 10 sine 440" +
                                    " vol 0.5 && oggenc -Q -o '" + root + "/Assets/Sounds/stream.ogg' '" + root +
                                    "/stream.wav'";
        made = std::system(command.c_str()) == 0;
    }
    ~StreamFolder()
    {
        std::error_code ignored;
        if (!root.empty())
            std::filesystem::remove_all(root, ignored);
    }

    std::string root;
    bool made = false;
};

// The manager with the track loaded (from the folder as working directory,
// as the game loads from its own), 0 when it cannot be loaded.
unsigned int loadStream(SoundManager& sound, const StreamFolder& folder)
{
    char previous[PATH_MAX];
    if (!folder.made || !::getcwd(previous, sizeof previous) || ::chdir(folder.root.c_str()) != 0)
        return 0;
    const unsigned int track = sound.loadMusic("stream.ogg");
    return ::chdir(previous) == 0 ? track : 0;
}

__attribute__((noinline)) void emptyCall()
{
    benchmark::ClobberMemory();
}

void emptyCallBaseline(benchmark::State& state)
{
    for (auto _ : state)
        emptyCall();
}

void updateMusicWhileStreaming(benchmark::State& state)
{
    // No sound card on the build machines: OpenAL Soft's null driver mixes
    // in real time like one. A driver chosen by the caller is kept.
    setenv("ALSOFT_DRIVERS", "null", 0);
    static const StreamFolder folder;
    SoundManager& sound = *SoundManager::getInstance();
    const unsigned int track = loadStream(sound, folder);
    if (!track) {
        SoundManager::destroyInstance();
        state.SkipWithError("cannot load the track");
        return;
    }
    sound.playMusic(track, 128, true);
    for (auto _ : state)
        sound.updateMusic();
    if (!sound.isPlaying(track))
        state.SkipWithError("the track stopped streaming");
    SoundManager::destroyInstance();
}

}  // namespace

BENCHMARK(emptyCallBaseline)->Name("SoundManager::updateMusic/baseline")->UseRealTime();
// Long enough for several refills.
BENCHMARK(updateMusicWhileStreaming)->Name("SoundManager::updateMusic/streaming")->UseRealTime()->MinTime(3.0);

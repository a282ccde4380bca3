// One Ogg Vorbis file through the sound manager's music loader on the null
// sound device; a track it accepts is started as a looping track, which
// decodes its first buffers, and refilled a few times.
//
// The manager keeps a loaded track for the whole run, under its name, and
// opening the device costs more than a load: each input gets a name of its
// own, and the manager is made afresh after every batch of inputs (small
// enough that the tracks' own sources do not run out).
#include "FuzzSupport.h"

#include "sound/SoundManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int REFILLS = 4;
constexpr int INPUTS_PER_MANAGER = 64;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    muteGameLog();
    setenv("ALSOFT_DRIVERS", "null", 1);
    fuzzRunTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int inputs = 0;
    if (inputs == INPUTS_PER_MANAGER) {
        SoundManager::destroyInstance();
        inputs = 0;
    }
    const std::string name = "fuzz" + std::to_string(inputs++) + ".ogg";
    writeRunFile("Game/Assets/Sounds/" + name, data, size);
    SoundManager* sound = SoundManager::getInstance();
    const unsigned int track = sound->loadMusic(name);
    if (track != 0) {
        sound->playMusic(track, 128, true);
        for (int k = 0; k < REFILLS; ++k)
            sound->updateMusic();
        sound->stopMusic();
    }
    return 0;
}

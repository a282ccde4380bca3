// One WAV file through the sound manager's effect loader on the null sound
// device; an effect it accepts is played once.
//
// The manager keeps a loaded file for the whole run, under its name, and
// opening the device costs more than a load: each input gets a name of its
// own, and the manager is made afresh after every batch of inputs.
#include "FuzzSupport.h"

#include "sound/SoundManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

constexpr int INPUTS_PER_MANAGER = 256;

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
    const std::string name = "fuzz" + std::to_string(inputs++) + ".wav";
    writeRunFile("Game/Assets/Sounds/" + name, data, size);
    SoundManager* sound = SoundManager::getInstance();
    const unsigned int effect = sound->loadSound(name);
    if (effect != 0)
        sound->stopSound(sound->playSound(effect, 128, false, 0));
    return 0;
}

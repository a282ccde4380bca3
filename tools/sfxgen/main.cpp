// sfxgen <output.wav>...: synthesises the named sound effects. Each output's
// file name picks the effect; an unknown name fails the build.
#include "Effects.h"
#include "Wave.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: sfxgen <output.wav>...\n");
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const std::string path = argv[i];
        const std::string name = std::filesystem::path(path).filename().string();
        const Effect* effect = findEffect(name);
        if (!effect) {
            std::fprintf(stderr, "sfxgen: no effect is called %s\n", name.c_str());
            return 1;
        }
        if (!writeWavMono16(path, effect->make(), kEffectRate))
            return 1;
    }
    return 0;
}

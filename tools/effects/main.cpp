// Generates the effect sprites and the pictures of the credits scene into
// the run tree's Assets folder.
//
//   kavrel_effects <Assets folder>

#include "Effects.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Assets folder>\n", argv[0]);
        return 2;
    }
    const std::string assets = argv[1];
    const bool sprites = writeSprites(assets);
    const bool intro = writeIntro(assets);
    return sprites && intro ? 0 : 1;
}

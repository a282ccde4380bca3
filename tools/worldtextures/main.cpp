// Generates the world's texture pictures into the run tree's Assets folder:
// floor0 to floor7, wall0 to wall10, roof0 and roof1, and the night sky box,
// all under "World Textures".
//
//   kavrel_worldtextures <Assets folder>

#include "ImageFiles.h"
#include "Textures.h"

#include <cstdio>

namespace {

bool writeKind(const std::string& folder, const std::string& prefix, const std::vector<Image>& images)
{
    bool ok = true;
    for (std::size_t i = 0; i < images.size(); ++i)
        ok = writePng(folder + "/" + prefix + std::to_string(i) + ".png", images[i]) && ok;
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <Assets folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/World Textures";
    bool ok = writeKind(folder, "floor", makeFloors());
    ok = writeKind(folder, "wall", makeWalls()) && ok;
    ok = writeKind(folder, "roof", makeRoofs()) && ok;
    const char* sides[] = {"bk", "ft", "lf", "rt", "dn", "up"};
    const std::vector<Image> sky = makeSky();
    for (std::size_t i = 0; i < sky.size(); ++i)
        ok = writePng(folder + "/danight_" + sides[i] + ".png", sky[i], false) && ok;
    return ok ? 0 : 1;
}

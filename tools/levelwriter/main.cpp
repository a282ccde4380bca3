// levelwriter <description.txt> <level.lvl>: compiles a level's text
// description (LevelText.h) into the game's binary level file (LevelFile.h).
#include "LevelFile.h"
#include "LevelText.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Turns one text description into one binary level file, as a straight chain in which each step
// runs only if the one before it succeeded. The whole description is read into a string,
// compileLevelText fills a Level from it, and writeLevelFile stores that Level. A description that
// fails to compile therefore ends the run before writing begins. The exit status is 2 for a wrong
// argument count, 1 for a failed read, compile or write, and 0 on success.
const char* const USAGE =
    "usage: levelwriter <description.txt> <level.lvl>\n"
    "\n"
    "Compiles a level description into a level file. The description has one\n"
    "statement per line; '#' starts a comment; a word in double quotes may hold\n"
    "blanks. Positions count tiles from 0 (x along world x, z along world z);\n"
    "sides: 0 lower z, 1 upper x, 2 upper z, 3 lower x.\n"
    "\n"
    "  size W H                     grid of W x H tiles (first statement)\n"
    "  tilesize S                   world units per tile side (default 1)\n"
    "  legend C floor N [roof R]    map character C: floor column N (6 and up:\n"
    "                               wooden floor), roof height R (0: open sky)\n"
    "  map                          H rows of W legend characters, row z = 0\n"
    "  ...                          first, x = 0 leftmost, taken as they stand,\n"
    "  end                          then a line \"end\"\n"
    "  style NAME TEX HEIGHT KIND   wall look; KIND solid (drawn, stops sight,\n"
    "                               paths and entities), drawn (drawn only) or\n"
    "                               blocking (unseen, stops sight and paths)\n"
    "  wall X Z SIDE STYLE          one side of one tile\n"
    "  run X0 Z0 X1 Z1 SIDE STYLE   that side of each tile of a row or column\n"
    "  box X0 Z0 X1 Z1 STYLE        walls around a rectangle, on its own\n"
    "                               border tiles\n"
    "  gap X Z SIDE                 no wall on that side (a door)\n"
    "  entity ID SCRIPT X Y Z HEADING\n"
    "                               entity record: level id, init script,\n"
    "                               world position, heading in degrees\n"
    "  waypoint OWNER ORDER SCRIPT X Y Z HEADING\n"
    "                               waypoint ORDER of the entity OWNER\n"
    "\n"
    "Walls of a roofed building belong on the building's own tiles. Records\n"
    "are written in the order of their lines.\n";

bool readText(const char* path, std::string& text)
{
    // Binary mode turns off newline translation, so the text holds the bytes as they are on disk.
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::ostringstream contents;
    // An empty file makes this insertion set the stream's fail bit, but str() still gives an empty
    // string, so the result is true with empty text.
    contents << file.rdbuf();
    text = contents.str();
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // argc counts the program name too, so 3 means exactly two paths.
    if (argc != 3) {
        std::fputs(USAGE, stderr);
        return 2;
    }
    std::string text;
    if (!readText(argv[1], text)) {
        std::fprintf(stderr, "levelwriter: cannot read %s\n", argv[1]);
        return 1;
    }
    Level level;
    std::string error;
    if (!compileLevelText(text, level, error)) {
        std::fprintf(stderr, "levelwriter: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    if (!writeLevelFile(level, argv[2], error)) {
        std::fprintf(stderr, "levelwriter: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

#ifndef KAVREL_TOOLS_LEVELTEXT_H
#define KAVREL_TOOLS_LEVELTEXT_H

/*
  The hand-edited text form of a level, compiled into a Level
  (LevelFile.h). One statement per line; "#" starts a comment that runs to
  the end of the line; words are separated by blanks, and a word in double
  quotes may hold blanks. Grid positions count tiles from 0: x along world x,
  z along world z. Sides of a tile: 0 the edge at lower z, 1 at upper x, 2 at
  upper z, 3 at lower x.

    size W H                  the grid, W tiles along x and H along z; first
    tilesize S                world units per tile side (1 when not given)
    legend C floor N [roof R] map character C (any but a blank, '#' or
                              '"'): floor atlas column N (0 to 5 ground, 6
                              and up wooden floor) and roof height R (0, the
                              default, is open sky)
    map                       then H lines of exactly W legend characters,
    ...                       the row z = 0 first, x = 0 leftmost, taken
    end                       as they stand (no comments; trailing blanks
                              dropped); then a line "end". Every level has
                              one map.
    style NAME TEX HEIGHT KIND  a wall look: atlas column TEX, HEIGHT in world
                              units, KIND solid (drawn, casts shadow, stops
                              sight, paths and entities), drawn (drawn and
                              casts shadow, stops nothing) or blocking
                              (unseen, stops sight, hearing and paths)
    wall X Z SIDE STYLE       a wall on one side of one tile
    run X0 Z0 X1 Z1 SIDE STYLE  that side of every tile of a straight row or
                              column, ends included
    box X0 Z0 X1 Z1 STYLE     walls around a rectangle, on its own border
                              tiles: side 0 along row Z0, side 2 along row
                              Z1, side 3 along column X0, side 1 along X1
    gap X Z SIDE              no wall on that side (a door); later lines win
    entity ID SCRIPT X Y Z HEADING
                              an entity record: level id, init script (less
                              than 128 bytes), world position, heading in
                              degrees
    waypoint OWNER ORDER SCRIPT X Y Z HEADING
                              a waypoint of the entity with level id OWNER,
                              ORDER its place among that entity's waypoints

  A wall on the boundary of two tiles belongs to one of them: put the walls
  of a roofed building on the building's own tiles, since a roof takes its
  shape from the walls of its tile. Records are written in the order of
  their lines. Statements apply in order, so walls and gaps come after the
  styles they use.
*/

#include "LevelFile.h"

#include <string>

// Compiles the text into level. False, with "line N: what is wrong" in
// error, at the first statement that cannot be used.
bool compileLevelText(const std::string& text, Level& level, std::string& error);

#endif

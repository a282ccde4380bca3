#ifndef KAVREL_WORLD_TILEWALL_H
#define KAVREL_WORLD_TILEWALL_H

/*
  The wall record of one side of a tile, 16 bytes as in the level file.
  Sides 0 to 3 are the edges at lower z, upper x, upper z and lower x.
  - active: a wall stands here; it is drawn, casts the static shadow and
    shapes the roof.
  - obstructs: the wall stops sight, hearing and paths, whatever active holds.
  A wall with both flags set also stops entities.
  The flags are bools in memory; the level reader turns each file byte into
  true when it is not zero.
*/

struct TileWall {
    bool active;
    int texture;   // column in the wall atlas
    float height;  // world units
    bool obstructs;
};

static_assert(sizeof(TileWall) == 16, "TileWall keeps the level file's 16-byte layout");

#endif

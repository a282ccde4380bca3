#ifndef KAVREL_WORLD_TILEDATA_H
#define KAVREL_WORLD_TILEDATA_H

/*
  The level file's 76-byte record of one tile, in the file's field order.
  The file is little-endian; the reader decodes every field from its bytes
  rather than copying the record whole, so this struct only has to hold the
  values. The first field is kept for completeness: the tile's type comes
  from its floor column, never from this field.
*/

#include "world/TileWall.h"

#include <cstddef>

struct TileData {
    int unusedType;
    int floorTexture;   // column in the floor atlas
    int roofHeight;     // 0 is open sky
    TileWall walls[4];  // sides 0 to 3

    static constexpr std::size_t FILE_BYTES = 76;

    // Decodes one record from FILE_BYTES bytes of the file.
    static TileData decode(const unsigned char* bytes);
};

#endif

#ifndef KAVREL_WORLD_ENTITYDATA_H
#define KAVREL_WORLD_ENTITYDATA_H

/*
  The level file's 156-byte record of one entity or waypoint, in the file's
  field order. The reader decodes every field from its little-endian bytes.
  The init script's name is copied bounded: scriptName always ends in a zero
  within its 128 bytes, even when the file's name lacks one.
*/

#include <cstddef>

struct EntityData {
    char scriptName[128];  // relative to "..\Lua Scripts\"
    float x;               // world position
    float y;               // height above the floor
    float z;
    float heading;         // degrees
    int levelId;           // for a waypoint: the level id of its owner
    bool isWaypoint;
    int waypointOrder;     // waypoint records only

    static constexpr std::size_t FILE_BYTES = 156;

    // Decodes one record from FILE_BYTES bytes of the file.
    static EntityData decode(const unsigned char* bytes);
};

// Whether an init script name may be joined to the scripts folder: false for
// an absolute name ("/x", "\x", "C:x") and for a name with a ".." component
// (either slash separates components). Whoever joins the name refuses an
// unsafe one exactly like a missing script.
bool isSafeScriptName(const char* name);

#endif

/*
 * Turns one raw level-file record into its fields by fixed byte offsets, and screens script names
 * before they are joined to a folder.
 */
#include "world/EntityData.h"

#include "world/LittleEndian.h"

#include <cstring>

EntityData EntityData::decode(const unsigned char* bytes)
{
    EntityData data;
    constexpr std::size_t nameBytes = sizeof data.scriptName;
    std::memcpy(data.scriptName, bytes, nameBytes - 1);
    data.scriptName[nameBytes - 1] = '\0';
    data.x = readFloat32LE(bytes + 128);
    data.y = readFloat32LE(bytes + 132);
    data.z = readFloat32LE(bytes + 136);
    data.heading = readFloat32LE(bytes + 140);
    data.levelId = readInt32LE(bytes + 144);
    // One byte holds the flag; bytes 149 to 151 are skipped.
    data.isWaypoint = bytes[148] != 0;
    data.waypointOrder = readInt32LE(bytes + 152);
    return data;
}

bool isSafeScriptName(const char* name)
{
    const bool separatorFirst = name[0] == '/' || name[0] == '\\';
    const bool driveLetter = name[0] != '\0' && name[1] == ':';
    if (separatorFirst || driveLetter)
        return false;
    for (const char* part = name; *part != '\0';) {
        // Only a whole component of two dots is refused: "a/../b" fails at its second part, while
        // "..x" has length 3 and passes.
        const std::size_t length = std::strcspn(part, "/\\");
        if (length == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part += length;
        if (*part != '\0')
            ++part;
    }
    return true;
}

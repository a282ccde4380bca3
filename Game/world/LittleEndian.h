#ifndef KAVREL_WORLD_LITTLEENDIAN_H
#define KAVREL_WORLD_LITTLEENDIAN_H

/*
  Field decoding for the level file, which stores 32-bit integers and floats
  little-endian at any byte offset. Reads never assume alignment.
*/

#include <cstdint>
#include <cstring>

inline std::uint32_t readUint32LE(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

inline int readInt32LE(const unsigned char* bytes)
{
    return static_cast<std::int32_t>(readUint32LE(bytes));
}

inline float readFloat32LE(const unsigned char* bytes)
{
    const std::uint32_t word = readUint32LE(bytes);
    float value;
    std::memcpy(&value, &word, sizeof value);
    return value;
}

#endif

#ifndef KAVREL_CORE_BITARRAY_H
#define KAVREL_CORE_BITARRAY_H

/*
  A growable array of bits in plain record form, its buffer taken from the
  guarded allocator (core/MemManager.h). Its use is the shadow map: one bit
  per pixel of a top-down stencil image of the level.

  Bit i lives in byte i / 8 at the bit of value 1 << (i % 8). Every buffer is
  zeroed when allocated, so bytes never written read as zero. The record is
  copied by value; whoever frees a copy owns the buffer, and the other copies
  must be forgotten.
*/

#include <cstdint>

struct BitArray {
    std::uint32_t capacity;  // buffer size in bytes
    std::uint32_t count;     // one more than the highest bit index ever written
    unsigned char* data;     // capacity bytes from memAlloc
};

// Makes the record an empty array with a zeroed buffer of the given size
// (0 is valid). Any buffer the record held before is not freed. When the heap
// is exhausted the record is left zeroed, with capacity 0 and no buffer.
void bitArrayInit(BitArray& bits, std::uint32_t bytes);
// Frees the buffer and zeroes the record, which may then be initialised anew.
void bitArrayFree(BitArray& bits);

// Sets every bit to 0 and count to 0; the capacity and buffer stay.
void bitArrayClear(BitArray& bits);

// Sets the bit to value, growing the buffer until the bit fits, and raises
// count to bit + 1 if it was lower. The index is taken as unsigned. If the
// heap cannot supply the room, the array is left as it was.
void bitArraySet(BitArray& bits, int bit, bool value);

// The bit's value. A bit beyond the buffer reads false and grows nothing.
bool bitArrayGet(const BitArray& bits, std::uint32_t bit);

// Enlarges the buffer once: by one byte below a capacity of 2, otherwise to
// capacity * 1.5 rounded down (4 -> 6, 6 -> 9). The bits keep their values
// and count is unchanged. When the heap is exhausted the array is unchanged.
void bitArrayGrow(BitArray& bits);

// Debug print of bits 0 to count - 1 as "1" and "0", with no separators and
// no line break.
void bitArrayPrint(const BitArray& bits);

#endif

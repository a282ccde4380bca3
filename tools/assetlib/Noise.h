#ifndef KAVREL_TOOLS_NOISE_H
#define KAVREL_TOOLS_NOISE_H

// Randomness for the picture generators that gives the same values on every
// machine and every run: a small seeded generator (the standard library's
// distributions are free to differ between implementations) and lattice
// noises that repeat with a whole-number period, so that textures tile.

#include <cstdint>

class Rng {
public:
    explicit Rng(std::uint64_t seed);
    std::uint32_t next();
    // Uniform in [0, 1).
    float uniform();
    // Uniform in [low, high).
    float range(float low, float high);

private:
    std::uint64_t state;
};

// A hash of a lattice point, uniform in [0, 1).
float latticeHash(int x, int y, std::uint32_t seed);

// Smooth value noise in [0, 1) with lattice cells of size 1, repeating every
// periodX cells across and periodY cells down.
float valueNoise(float x, float y, int periodX, int periodY, std::uint32_t seed);

// Sum of octaves of value noise in [0, 1): each octave has twice the
// frequency and half the weight; the period doubles with the frequency, so
// the sum repeats like its first octave.
float fractalNoise(float x, float y, int periodX, int periodY, int octaves, std::uint32_t seed);

// Cellular noise: one jittered feature point per lattice cell, repeating
// like valueNoise.
struct Cells {
    float nearest;       // distance to the nearest point, in cell units
    float second;        // distance to the second nearest point
    std::uint32_t cell;  // a hash naming the nearest point's cell
};
Cells cellNoise(float x, float y, int periodX, int periodY, std::uint32_t seed);

#endif

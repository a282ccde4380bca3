#ifndef KAVREL_TOOLS_PAINTING_H
#define KAVREL_TOOLS_PAINTING_H

/*
  Drawing helpers for the model textures: regions of an atlas, colour
  arithmetic, seeded noise that repeats with a chosen period (so a texture
  wrapped round a body has no seam), and filled shapes. Noise comes from an
  integer hash, never from the C library's generator, so the pictures are the
  same on every machine.
*/

#include "Image.h"
#include "MeshBuilder.h"

#include <cstdint>

// A rectangle of pixels of a square atlas, y from the top.
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;

    UvRect uv(int textureSize) const { return UvRect::pixels(x, y, w, h, textureSize); }
};

Rgba rgb(int r, int g, int b);
// Each colour channel times f, clamped.
Rgba scaled(Rgba c, double f);
Rgba mixed(Rgba a, Rgba b, double t);

// A hash of the three integers, spread over 0 to 1.
double hashUnit(int x, int y, int seed);
// Smooth value noise in 0 to 1 with features one unit apart, repeating
// every periodX units along x (0: never).
double valueNoise(double x, double y, int seed, int periodX);
// Octaves of value noise, each twice as fine and half as strong; repeats
// every periodX units along x like its first octave.
double fractalNoise(double x, double y, int seed, int octaves, int periodX);

// Fills the rectangle with base, its brightness varied by fractal noise of
// the given feature size in pixels by up to amount either way. The noise
// repeats across the rectangle's width.
void fillNoisy(Image& image, const PixelRect& r, Rgba base, double amount, double featurePixels, int seed);
// An axis-aligned filled ellipse.
void fillEllipse(Image& image, double cx, double cy, double rx, double ry, Rgba colour);
// A line of the given width with round ends.
void drawLine(Image& image, double x0, double y0, double x1, double y1, double width, Rgba colour);
// Multiplies the brightness of the pixels within the rectangle by f.
void shadeRect(Image& image, const PixelRect& r, double f);

#endif

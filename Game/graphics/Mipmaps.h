#ifndef KAVREL_GRAPHICS_MIPMAPS_H
#define KAVREL_GRAPHICS_MIPMAPS_H

// Mipmaps for the bound GL_TEXTURE_2D from tightly packed RGBA rows.
//
// GLU scales a side that is no power of two to the nearest power (a tie goes
// up), but when only the width needs scaling its scaler leaves the last row
// transparent: the top edge of a wall atlas then shows as a crack. Such
// pictures are scaled here, bilinearly to the same size GLU would pick, so
// that GLU only has to halve.
void buildMipmaps(int width, int height, const void* rgbaPixels);

// The power of two GLU scales a side to.
int nearestPowerOfTwo(int size);

#endif

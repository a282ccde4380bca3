#ifndef KAVREL_TOOLS_WORLDTEXTURES_TEXTURES_H
#define KAVREL_TOOLS_WORLDTEXTURES_TEXTURES_H

// The pictures that the world builder pastes into its texture atlases and
// the sky box. Images of one kind share one size, since the atlas of a kind
// takes its size from one of them:
//  - floors 128 x 128, one per tile, tiling seamlessly with their neighbours
//    (columns 0 to 5 outdoor ground, 6 and 7 wooden floors);
//  - walls 128 x 256, one tile wide and drawn up the wall's height (the top
//    row of the picture at the top of the wall), tiling side by side, for
//    walls about twice as high as a tile is wide;
//  - roofs 128 x 128, laid on from above, one per tile, tiling;
//  - the six sky pictures 256 x 256.
// The colours are those of daylight: the night comes from the scene's blue
// light. Every picture's randomness comes from its own fixed seed.

#include "Image.h"
#include "Paint.h"

#include <functional>
#include <string>
#include <vector>

constexpr int floorSize = 128;
constexpr int wallWidth = 128, wallHeight = 256;
constexpr int roofSize = 128;
constexpr int skySize = 256;

std::vector<Image> makeFloors();
std::vector<Image> makeWalls();
std::vector<Image> makeRoofs();
// In the order back, front, left, right, down, up.
std::vector<Image> makeSky();

// Runs the drawing once for each of the nine copies of a tiling picture
// (shifted by a whole period each way), so that what one copy draws across an
// edge comes in again on the opposite side.
void drawTiled(float periodX, float periodY, const std::function<void(float dx, float dy)>& draw);

// Wood: streaky grain along y over the base colour, repeating every
// tileWidth x tileHeight pixels (multiples of 32).
Rgba woodGrain(float x, float y, Rgba base, unsigned seed, int tileWidth, int tileHeight);

#endif

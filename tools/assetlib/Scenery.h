#ifndef KAVREL_TOOLS_SCENERY_H
#define KAVREL_TOOLS_SCENERY_H

// The game's recurring picture motifs, drawn in design units on a Canvas
// (y downwards) in the colours of a farm under a moonlit night sky: the sky,
// the moon, hills and fields, the barn, farmhouse, silo, fences and trees, the
// saucer and its beam, the cattle, the rednecks and the alien crew, and the
// game's title lettering. Sizes are the motif's own (a barn's width, a cow's
// body length); every random detail comes from the seed.

#include "Paint.h"

#include <cstdint>
#include <string>

namespace palette {
const Rgba skyTop{5, 7, 20, 255};
const Rgba skyMiddle{14, 22, 58, 255};
const Rgba skyHorizon{48, 62, 110, 255};
const Rgba moonlight{226, 230, 214, 255};
const Rgba hillFar{22, 30, 56, 255};
const Rgba hillNear{14, 22, 34, 255};
const Rgba barnRed{122, 32, 34, 255};
const Rgba trim{184, 186, 196, 255};
const Rgba roof{44, 42, 54, 255};
const Rgba lampLight{255, 212, 120, 255};
const Rgba alienGreen{96, 236, 124, 255};
const Rgba beam{130, 255, 180, 255};
const Rgba text{236, 244, 232, 255};
}  // namespace palette

// Gradient sky over the area with stars above the horizon line.
void drawNightSky(const Canvas& canvas, const Box& area, float horizonY, std::uint32_t seed);
void drawMoon(const Canvas& canvas, float cx, float cy, float r);
// A band of rolling hills whose crest wanders around baseY by the amplitude,
// filled down to the bottom of the area.
void drawHills(const Canvas& canvas, const Box& area, float baseY, float amplitude, Rgba colour, std::uint32_t seed);
// Grassy ground from topY down to the bottom of the area.
void drawField(const Canvas& canvas, const Box& area, float topY, std::uint32_t seed);
void drawTree(const Canvas& canvas, float x, float groundY, float height, std::uint32_t seed);
// A row of posts and rails from x0 to x1.
void drawFence(const Canvas& canvas, float x0, float x1, float groundY, float height);
// Front views: x is the left wall.
void drawBarn(const Canvas& canvas, float x, float groundY, float width);
void drawFarmhouse(const Canvas& canvas, float x, float groundY, float width);
void drawSilo(const Canvas& canvas, float x, float groundY, float width, float height);

// The saucer, centred on (cx, cy), width across its rim.
void drawUfo(const Canvas& canvas, float cx, float cy, float width);
// The tractor beam from under a saucer down to the ground.
void drawBeam(const Canvas& canvas, float cx, float topY, float bottomY, float topWidth, float bottomWidth);

// A cow in side view; (cx, cy) is the middle of its body.
void drawCow(const Canvas& canvas, float cx, float cy, float length, bool facingRight = true);
// A redneck in a trucker cap with a shotgun, standing on groundY.
void drawRedneck(const Canvas& canvas, float x, float groundY, float height, bool facingRight = true);

// What makes one alien of the crew look like itself.
struct AlienLook {
    Rgba skin = palette::alienGreen;
    Rgba uniform{40, 52, 80, 255};
    Rgba backdrop{20, 40, 60, 255};
    float headWidth = 1.0f;   // cranium width relative to a plain alien
    float chin = 1.0f;        // jaw length relative to a plain alien
    int eyes = 2;             // 1, 2 or 3
    int antennae = 0;         // 0, 1 or 2
    bool ears = false;        // fins at the sides of the head
    bool spots = false;       // darker freckles on the cranium
    bool visor = false;       // a band of glass over the eyes
    std::uint32_t seed = 1;
};

// The head, centred on (cx, cy), size being its height from crown to chin.
void drawAlienHead(const Canvas& canvas, float cx, float cy, float size, const AlienLook& look);
// Head and shoulders filling the area, over the look's backdrop.
void drawAlienBust(const Canvas& canvas, const Box& area, const AlienLook& look);
// A whole alien standing on groundY.
void drawAlienFigure(const Canvas& canvas, float cx, float groundY, float height, const AlienLook& look,
                     float opacity = 1.0f);

// The game's name in its title lettering, centred on x with its baseline at y.
void drawTitle(const Canvas& canvas, float x, float y, float size);

// The farmyard at night that the screen pages are built on: sky, moon,
// hills, trees, barn, silo, farmhouse, fence and field, with the saucer
// beaming up a cow. Positions are fractions of the canvas's design size.
struct FarmScene {
    std::uint32_t seed = 7;
    float horizon = 0.62f;   // the line where the field meets the hills
    float moonX = 0.82f, moonY = 0.16f;
    float ufoX = 0.25f, ufoY = 0.30f;
    bool beam = true;
    float barnX = 0.56f;
    float houseX = 0.05f;
    float darken = 0.0f;     // 0..1: a veil over everything, for pages with text
};
void drawFarmScene(const Canvas& canvas, const FarmScene& scene);

#endif

#ifndef KAVREL_TESTS_WORLD_WORLDDISPLAYFIXTURE_H
#define KAVREL_TESTS_WORLD_WORLDDISPLAYFIXTURE_H

// A world test with the game's video mode and GL state open, as the level
// load has them when it builds the geometry and the shadow world: the atlas
// textures, the load screen's frames and the shadow display list all need
// a current GL context. The world, the texture manager and the load screen
// go before the context does.

#include "Image.h"
#include "WorldFixture.h"

#include <string>

class WorldDisplayTest : public WorldTest {
protected:
    WorldDisplayTest();
    ~WorldDisplayTest() override;

    // Writes "Assets/World Textures/<kind><index>.png" under the game folder.
    void writeAtlasImage(const std::string& kind, int index, const Image& picture) const;
    // Writes images 0 to count - 1 of the kind, each of one colour.
    void writeAtlasImages(const std::string& kind, int count, int width, int height) const;
};

#endif

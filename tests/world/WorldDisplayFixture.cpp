/*
 * Opens an 800 by 600 video mode with a GL context before a test body runs and closes it
 * afterwards. The helpers put atlas pictures into the test's temporary game folder.
 */
#include "WorldDisplayFixture.h"

#include "ImageFiles.h"
#include "game/LoadScreen.h"
#include "graphics/TextureManager.h"
#include "platform/SDL_VideoWrapper.h"

#include <SDL.h>

#include <cstdint>

WorldDisplayTest::WorldDisplayTest()
{
    SDL_VideoWrapper* video = SDL_VideoWrapper::getInstance();
    video->init(800, 600, 32);
    video->initGL();
}

WorldDisplayTest::~WorldDisplayTest()
{
    // ~WorldTest runs after this body, too late for a world that needs the context.
    World::destroyInstance();
    LoadScreen::destroyInstance();
    TextureManager::destroyInstance();
    SDL_VideoWrapper::destroyInstance();
    SDL_Quit();
}

void WorldDisplayTest::writeAtlasImage(const std::string& kind, int index, const Image& picture) const
{
    const std::string relative = "Game/Assets/World Textures/" + kind + std::to_string(index) + ".png";
    ASSERT_TRUE(writePng(tree.path(relative), picture)) << relative;
}

void WorldDisplayTest::writeAtlasImages(const std::string& kind, int count, int width, int height) const
{
    for (int i = 0; i < count; ++i) {
        // A byte holds 20 * i up to i = 12 (240); 13 would wrap to 4.
        const std::uint8_t shade = std::uint8_t(20 * i);
        writeAtlasImage(kind, i, Image(width, height, Rgba{shade, 255, shade, 255}));
    }
}

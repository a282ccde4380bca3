#include "platform/SDL_VideoWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <unistd.h>

TEST(VideoWrapper, DestroyTwiceThenGetInstanceGivesAFreshWrapper)
{
    SDL_VideoWrapper* first = SDL_VideoWrapper::getInstance();
    EXPECT_EQ(SDL_VideoWrapper::getInstance(), first);
    SDL_VideoWrapper::destroyInstance();
    SDL_VideoWrapper::destroyInstance();

    SDL_VideoWrapper* fresh = SDL_VideoWrapper::getInstance();
    EXPECT_EQ(fresh->screen, nullptr);
    EXPECT_EQ(fresh->getWidth(), 0);
    EXPECT_EQ(fresh->getHeight(), 0);
    SDL_VideoWrapper::destroyInstance();
}

namespace {

struct SurfaceFormat {
    int bitsPerPixel;
    Uint32 rMask, gMask, bMask;
};

}  // namespace

// The pixel at (2, 1) of a zeroed 5 x 3 surface holds the mapped colour in the
// surface's width, lowest byte first, and no other byte changes.
TEST(VideoWrapper, PutPixelStoresTheMappedColourInTheSurfaceWidth)
{
    const SurfaceFormat formats[] = {
        {8, 0, 0, 0},
        {16, 0xF800, 0x07E0, 0x001F},
        {24, 0xFF0000, 0x00FF00, 0x0000FF},
        {32, 0xFF0000, 0x00FF00, 0x0000FF},
    };
    const int x = 2;
    const int y = 1;
    for (const SurfaceFormat& f : formats) {
        SCOPED_TRACE(f.bitsPerPixel);
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 5, 3, f.bitsPerPixel, f.rMask, f.gMask, f.bMask, 0);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, 0);
        // A new 8-bit surface has an all-black palette; give the colour a slot.
        SDL_Color entry{0xF0, 0x88, 0x44, 0};
        if (s->format->palette)
            SDL_SetColors(s, &entry, 7, 1);
        const Uint32 colour = SDL_MapRGB(s->format, 0xF0, 0x88, 0x44);
        ASSERT_NE(colour, 0u);

        SDL_VideoWrapper::lockSurface(s);
        SDL_VideoWrapper::putPixel(s, x, y, 0xF0, 0x88, 0x44);
        SDL_VideoWrapper::unlockSurface(s);

        const Uint8* bytes = static_cast<const Uint8*>(s->pixels);
        const int width = s->format->BytesPerPixel;
        const int first = y * s->pitch + x * width;
        for (int i = 0; i < s->pitch * s->h; ++i) {
            const int inPixel = i - first;
            const Uint8 expected =
                inPixel >= 0 && inPixel < width ? static_cast<Uint8>(colour >> (8 * inPixel)) : 0;
            ASSERT_EQ(bytes[i], expected) << "byte " << i;
        }
        SDL_FreeSurface(s);
    }
}

// A surface holding run-length encoded pixels must be locked before its
// pixels are touched; a plain software surface is never locked.
TEST(VideoWrapper, LocksOnlySurfacesThatSdlRequiresLocked)
{
    SDL_Surface* plain = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* encoded = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_Surface* target = SDL_CreateRGBSurface(SDL_SWSURFACE, 4, 4, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    SDL_SetColorKey(encoded, SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
    SDL_BlitSurface(encoded, nullptr, target, nullptr);
    ASSERT_TRUE(SDL_MUSTLOCK(encoded));

    SDL_VideoWrapper::lockSurface(plain);
    SDL_VideoWrapper::lockSurface(encoded);
    EXPECT_EQ(plain->locked, 0);
    EXPECT_EQ(encoded->locked, 1);
    SDL_VideoWrapper::unlockSurface(plain);
    SDL_VideoWrapper::unlockSurface(encoded);
    EXPECT_EQ(encoded->locked, 0);

    SDL_FreeSurface(plain);
    SDL_FreeSurface(encoded);
    SDL_FreeSurface(target);
}

namespace {

// Runs init in a child whose log goes to the stream the death test reads.
void initWithVideoDriver(const char* driver)
{
    dup2(STDERR_FILENO, STDOUT_FILENO);
    setenv("SDL_VIDEODRIVER", driver, 1);
    SDL_VideoWrapper::getInstance()->init(800, 600, 32);
}

}  // namespace

TEST(VideoWrapperDeathTest, StartUpFailuresLogSdlsReasonAndExitWithOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(initWithVideoDriver("no-such-driver"), testing::ExitedWithCode(1),
                "<ERROR> \\[SDL_VideoWrapper\\.cpp:[0-9]+\\]\tUnable to init SDL: No available video device\n");
    // The dummy driver starts but has no OpenGL, so the mode cannot be set.
    EXPECT_EXIT(initWithVideoDriver("dummy"), testing::ExitedWithCode(1),
                "<ERROR> \\[SDL_VideoWrapper\\.cpp:[0-9]+\\]\tUnable to set video: OpenGL not available\n");
}

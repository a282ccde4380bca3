/*
 * Uploads generated pictures through buildMipmaps and reads the levels back from GL to check size,
 * opacity and colour. The expected sizes follow from nearestPowerOfTwo, which has a test of its
 * own that needs no display.
 */
#include "graphics/Mipmaps.h"

#include "graphics/DisplayTest.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using MipmapsTest = DisplayTest;

struct Level {
    GLint width = 0;
    GLint height = 0;
    std::vector<std::uint8_t> texels;
};

// An opaque picture whose red runs from 0 at the left to 255 at the right.
std::vector<std::uint8_t> opaqueRamp(int width, int height)
{
    std::vector<std::uint8_t> pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (std::size_t(y) * width + x) * 4;
            // Dividing by width - 1 makes the last column exactly 255; the width must therefore be
            // at least 2.
            p[0] = std::uint8_t(x * 255 / (width - 1));
            p[1] = 100;
            p[2] = 50;
            p[3] = 255;
        }
    return pixels;
}

Level builtLevel(int width, int height, const std::vector<std::uint8_t>& pixels, int level)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // buildMipmaps takes no texture name and fills the one bound here.
    glBindTexture(GL_TEXTURE_2D, texture);
    buildMipmaps(width, height, pixels.data());
    Level out;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &out.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &out.height);
    // The size has to be known before the read, as GL writes the whole level into the buffer. Four
    // bytes a texel match GL's default row alignment, so rows have no padding.
    out.texels.resize(std::size_t(out.width) * out.height * 4);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, out.texels.data());
    glDeleteTextures(1, &texture);
    return out;
}

int transparentTexels(const Level& level)
{
    int count = 0;
    for (std::size_t i = 3; i < level.texels.size(); i += 4)
        count += level.texels[i] != 255;
    return count;
}

}  // namespace

// 704 is 192 from 512 and 320 from 1024, so it goes down; 768 is 256 from both and goes up.
TEST(NearestPowerOfTwo, RoundsToTheNearerPowerWithTiesGoingUp)
{
    const struct {
        int size;
        int power;
    } cases[] = {{1, 1}, {2, 2}, {3, 4}, {5, 4}, {6, 8}, {600, 512}, {704, 512}, {768, 1024}, {800, 1024},
                 {1024, 1024}, {1408, 1024}, {1536, 2048}};
    for (const auto& c : cases)
        EXPECT_EQ(nearestPowerOfTwo(c.size), c.power) << c.size;
}

// Eleven wall pictures side by side are no power of two wide, while their
// height is one: the case in which scaling by GLU lost the top row.
TEST_F(MipmapsTest, AnAtlasScaledOnlyInWidthKeepsEveryRowOpaqueAndItsColours)
{
    // 1408 is nearer to 1024 than to 2048, so the width shrinks while the height stays 256. At
    // level 8 that leaves 4 x 1.
    const int width = 11 * 128;
    const int height = 256;
    for (const int level : {0, 1, 8}) {
        SCOPED_TRACE(level);
        const Level built = builtLevel(width, height, opaqueRamp(width, height), level);
        EXPECT_EQ(built.width, 1024 >> level);
        EXPECT_EQ(built.height, 256 >> level);
        EXPECT_EQ(transparentTexels(built), 0);
    }
    const Level base = builtLevel(width, height, opaqueRamp(width, height), 0);
    const std::size_t lastRow = std::size_t(base.height - 1) * base.width * 4;
    // Scaling may move the ends of the red ramp by one step; the constant green must survive
    // exactly.
    EXPECT_LE(base.texels[lastRow], 1);
    EXPECT_GE(base.texels[lastRow + (base.width - 1) * 4], 254);
    EXPECT_EQ(base.texels[lastRow + 1], 100);
}

TEST_F(MipmapsTest, APowerOfTwoPictureIsUploadedAsItIs)
{
    const std::vector<std::uint8_t> pixels = opaqueRamp(64, 32);
    EXPECT_EQ(builtLevel(64, 32, pixels, 0).texels, pixels);
}

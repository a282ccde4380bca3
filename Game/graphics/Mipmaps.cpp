/*
 * Uploads an RGBA picture with its mipmaps through gluBuild2DMipmaps, after choosing power-of-two
 * sides within the driver's texture size limit. A picture that already has those sides goes to GLU
 * directly; otherwise a resampled copy goes in its place. The limit is queried on every call, so a
 * GL context must be current.
 */
#include "graphics/Mipmaps.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int CHANNELS = 4;

int fittedSide(int size, int maxSize)
{
    // Halving keeps the side a power of two: 3000 becomes 4096, then 2048 under a limit of 2048.
    // The loop stops at 1 even if maxSize is 0.
    int side = nearestPowerOfTwo(size);
    while (side > maxSize && side > 1)
        side /= 2;
    return side;
}

// Where the centre of target texel i lies among the source texels, held to
// the picture so that the edges repeat rather than wrap.
void sourceSpan(int i, int targetSize, int sourceSize, int& first, int& second, float& weight)
{
    // The half-texel shifts line up texel centres. Going from 3 texels to 4, i = 1 gives 0.625, a
    // blend of texels 0 and 1, while i = 0 gives -0.125, held to 0.
    const float at = (float(i) + 0.5f) * float(sourceSize) / float(targetSize) - 0.5f;
    const float clamped = std::fmin(std::fmax(at, 0.0f), float(sourceSize - 1));
    first = int(clamped);
    second = first + 1 < sourceSize ? first + 1 : first;
    weight = clamped - float(first);
}

std::vector<std::uint8_t> scaled(int width, int height, const std::uint8_t* pixels, int toWidth, int toHeight)
{
    std::vector<std::uint8_t> out(std::size_t(toWidth) * std::size_t(toHeight) * CHANNELS);
    for (int y = 0; y < toHeight; ++y) {
        int y0, y1;
        float wy;
        sourceSpan(y, toHeight, height, y0, y1, wy);
        for (int x = 0; x < toWidth; ++x) {
            int x0, x1;
            float wx;
            sourceSpan(x, toWidth, width, x0, x1, wx);
            const std::uint8_t* p00 = pixels + (std::size_t(y0) * width + x0) * CHANNELS;
            const std::uint8_t* p01 = pixels + (std::size_t(y0) * width + x1) * CHANNELS;
            const std::uint8_t* p10 = pixels + (std::size_t(y1) * width + x0) * CHANNELS;
            const std::uint8_t* p11 = pixels + (std::size_t(y1) * width + x1) * CHANNELS;
            std::uint8_t* target = out.data() + (std::size_t(y) * toWidth + x) * CHANNELS;
            for (int c = 0; c < CHANNELS; ++c) {
                const float top = float(p00[c]) + (float(p01[c]) - float(p00[c])) * wx;
                const float bottom = float(p10[c]) + (float(p11[c]) - float(p10[c])) * wx;
                // Both weights lie in 0 to 1, so the blend stays within 0 to 255 and the cast
                // cannot wrap.
                target[c] = std::uint8_t(std::lround(top + (bottom - top) * wy));
            }
        }
    }
    return out;
}

}  // namespace

int nearestPowerOfTwo(int size)
{
    int power = 1;
    // Size 3 steps 1, 2, 4, while 5 stops at 4, since 8 is farther away. Sizes below 2 give 1.
    while (power < size && power * 2 - size <= size - power)
        power *= 2;
    return power;
}

void buildMipmaps(int width, int height, const void* rgbaPixels)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    const int toWidth = fittedSide(width, maxSize);
    const int toHeight = fittedSide(height, maxSize);
    if (toWidth == width && toHeight == height) {
        gluBuild2DMipmaps(GL_TEXTURE_2D, CHANNELS, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaPixels);
        return;
    }
    const std::vector<std::uint8_t> pixels =
        scaled(width, height, static_cast<const std::uint8_t*>(rgbaPixels), toWidth, toHeight);
    gluBuild2DMipmaps(GL_TEXTURE_2D, CHANNELS, toWidth, toHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
}

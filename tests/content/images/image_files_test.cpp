// The asset tools' image writers: a file is written whole with its format's
// signature, or the writer says it could not write it, so that the build
// stops there rather than go on with a truncated asset.

#include "ImageFiles.h"

#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace {

// Pixels that hardly compress, so that an encoder writes far more than the
// standard library buffers before it is done.
Image noisy(int size)
{
    Image image(size, size);
    std::uint32_t state = 12345;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            state = state * 1664525u + 1013904223u;
            image.set(x, y, Rgba{std::uint8_t(state >> 24), std::uint8_t(state >> 16), std::uint8_t(state >> 8),
                                 std::uint8_t(state)});
        }
    return image;
}

struct Writer {
    const char* name;
    std::function<bool(const std::string&, const Image&)> write;
    std::string signature;
};

const Writer WRITERS[] = {
    {"png", [](const std::string& path, const Image& image) { return writePng(path, image); }, "\x89PNG"},
    {"rgb png", [](const std::string& path, const Image& image) { return writePng(path, image, false); },
     "\x89PNG"},
    {"jpeg", [](const std::string& path, const Image& image) { return writeJpeg(path, image); }, "\xff\xd8\xff"},
    {"bmp", writeBmp, "BM"},
};

// 8 pixels square stay in the buffer until the file is closed; 256 fill it
// many times over while they are encoded.
const int SIZES[] = {8, 256};

TEST(ImageFilesTest, AWrittenFileStartsWithItsFormatsSignature)
{
    const TestTree tree;
    for (const Writer& writer : WRITERS)
        for (const int size : SIZES) {
            SCOPED_TRACE(testing::Message() << writer.name << ", " << size << " pixels square");
            const std::string path = tree.path(std::string("folder/") + writer.name);
            EXPECT_TRUE(writer.write(path, noisy(size)));
            EXPECT_EQ(readFile(path).compare(0, writer.signature.size(), writer.signature), 0);
        }
}

TEST(ImageFilesTest, AFullDiskIsReportedWhetherTheWriteFailsAtTheEndOrOnTheWay)
{
    for (const Writer& writer : WRITERS)
        for (const int size : SIZES) {
            SCOPED_TRACE(testing::Message() << writer.name << ", " << size << " pixels square");
            testing::internal::CaptureStderr();
            EXPECT_FALSE(writer.write("/dev/full", noisy(size)));
            EXPECT_NE(testing::internal::GetCapturedStderr().find("/dev/full\n"), std::string::npos);
        }
}

}  // namespace

/*
 * Encodes an Image as PNG through libpng, as JPEG through libjpeg, or as BMP with a header and
 * rows built by hand. Each writer first opens the target through openForWriting, which also makes
 * the folders and prints the message if that fails. The File handle owns the stream, so it is
 * closed on every normal return. The formats without alpha take the colour channels as they are,
 * with no blending against a background.
 */
#include "ImageFiles.h"

#include <png.h>
#include <jpeglib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A failure to create the folders is not reported here; the fopen below then fails and prints
    // the message.
    std::error_code ignored;
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return file;
}

// Packs the pixels as red, green, blue with no padding between rows. The PNG and JPEG writers rely
// on this when they find row y at y * width * 3.
std::vector<std::uint8_t> rgbRows(const Image& image)
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const Rgba p = image.get(x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    return rgb;
}

// Shifting, rather than copying memory, gives the same bytes on any host: 54 in four bytes is 54,
// 0, 0, 0.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

}  // namespace

bool writePng(const std::string& path, const Image& image, bool alpha)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then returns nonzero. info is
    // tested first because png_jmpbuf needs a valid png.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, image.width(), image.height(), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // With alpha, the image's own bytes already have the layout libpng wants, so only the RGB case
    // needs a packed copy.
    const std::vector<std::uint8_t> rgb = alpha ? std::vector<std::uint8_t>() : rgbRows(image);
    const std::size_t stride = std::size_t(image.width()) * (alpha ? 4 : 3);
    const std::uint8_t* base = alpha ? image.pixels().data() : rgb.data();
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(base + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeJpeg(const std::string& path, const Image& image, int quality)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager must be in place before jpeg_create_compress, which may already report
    // through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file.get());
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set before; they also reset the quality,
    // so that is set after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const std::vector<std::uint8_t> rgb = rgbRows(image);
    // jpeg_write_scanlines advances next_scanline itself, which is what ends this loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[std::size_t(cinfo.next_scanline) * image.width() * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

bool writeBmp(const std::string& path, const Image& image)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 bytes and takes 16.
    const std::uint32_t rowBytes = (std::uint32_t(image.width()) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * image.height();
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The header pushed here is 54 bytes long, so the file size is 54 plus the pixel bytes, and
    // the pixels start at offset 54. Adding a field would change both numbers.
    putLittleEndian(out, 54 + pixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, image.width(), 4);
    putLittleEndian(out, image.height(), 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    // Bottom-up rows of blue, green, red.
    for (int y = image.height() - 1; y >= 0; --y) {
        std::uint32_t written = 0;
        for (int x = 0; x < image.width(); ++x, written += 3) {
            const Rgba p = image.get(x, y);
            out.insert(out.end(), {p.b, p.g, p.r});
        }
        // written counts the colour bytes of this row, so the zeros fill exactly the gap up to
        // rowBytes.
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    return std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
}

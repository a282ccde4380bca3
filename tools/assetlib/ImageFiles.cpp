/*
 * Saves an Image to disk as PNG, JPEG or BMP. The three writers share one path: open the file,
 * making its folders first, produce the bytes, then close it through a check that catches late
 * write errors. PNG and JPEG go through an encoder function that turns the library's error jump
 * into a false result, while BMP is assembled in memory and written in one call. A failure on the
 * way leaves the closing to the File's destructor, and whatever was already written stays on disk.
 */
#include "ImageFiles.h"

#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Ignores the result of fclose, so it serves the early returns; a finished file goes through
// closeWritten instead. unique_ptr does not call it for a null pointer, so a failed fopen is
// harmless.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File openForWriting(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // The error code overload does not throw for a folder that can't be made; the fopen below then
    // fails and reports it.
    std::error_code ignored;
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return file;
}

// Packs the pixels from the top row down, 3 bytes each with no padding, so a 2 x 2 image gives 12
// bytes. Both encoders step through the rows by that same width * 3.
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

// Lowest byte first, whatever the machine's own byte order: 310 (0x136) in 4 bytes becomes 36 01
// 00 00.
void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

// libpng and libjpeg report an error by a longjmp back to the setjmp of the
// function that encodes, which skips the destructors of everything made after
// it: those functions hold only plain data, and the rows they encode are made
// by their callers.
bool encodePng(std::FILE* file, const Image& image, bool alpha, const std::uint8_t* rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // The test of info comes first because png_jmpbuf needs a valid png; a null png leaves info
    // null too. setjmp returns 0 when called directly and nonzero when libpng jumps back here.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width(), image.height(), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = std::size_t(image.width()) * (alpha ? 4 : 3);
    for (int y = 0; y < image.height(); ++y)
        png_write_row(png, const_cast<png_bytep>(rows + stride * y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// libjpeg's own error handler ends the process; this one prints the message
// as that one does and jumps back to the encoder.
struct JpegErrors {
    // Must stay the first member: leaveEncoder casts the jpeg_error_mgr pointer back to the whole
    // struct.
    jpeg_error_mgr manager;
    std::jmp_buf encoder;
};

[[noreturn]] void leaveEncoder(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->encoder, 1);
}

bool encodeJpeg(std::FILE* file, const Image& image, int quality, const std::uint8_t* rows)
{
    jpeg_compress_struct cinfo;
    JpegErrors errors;
    cinfo.err = jpeg_std_error(&errors.manager);
    // Set after jpeg_std_error, which fills in every handler and would overwrite it.
    errors.manager.error_exit = leaveEncoder;
    if (setjmp(errors.encoder)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, file);
    cinfo.image_width = image.width();
    cinfo.image_height = image.height();
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Reads in_color_space, so that has to be set before; the quality comes after because the
    // defaults set one of their own.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    // jpeg_write_scanlines advances next_scanline, which is what ends the loop.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(&rows[std::size_t(cinfo.next_scanline) * image.width() * 3]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Closes the file; false, with a message, when any of what was written did not
// reach it. A full disk often shows only here, when the last of the buffer is
// flushed.
bool closeWritten(File file, const std::string& path)
{
    // Takes the stream out of the File so that its destructor won't close it a second time.
    std::FILE* const stream = file.release();
    // Read before fclose, after which the stream may no longer be used.
    const bool failedBefore = std::ferror(stream) != 0;
    const bool closed = std::fclose(stream) == 0;
    if (failedBefore || !closed) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool writePng(const std::string& path, const Image& image, bool alpha)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    // With alpha the image's own 4-byte pixels are encoded directly and this stays empty.
    const std::vector<std::uint8_t> rgb = alpha ? std::vector<std::uint8_t>() : rgbRows(image);
    if (!encodePng(file.get(), image, alpha, alpha ? image.pixels().data() : rgb.data())) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return closeWritten(std::move(file), path);
}

bool writeJpeg(const std::string& path, const Image& image, int quality)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    const std::vector<std::uint8_t> rgb = rgbRows(image);
    if (!encodeJpeg(file.get(), image, quality, rgb.data())) {
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
        return false;
    }
    return closeWritten(std::move(file), path);
}

bool writeBmp(const std::string& path, const Image& image)
{
    File file = openForWriting(path);
    if (!file)
        return false;
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const std::uint32_t rowBytes = (std::uint32_t(image.width()) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * image.height();
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The pixels start at byte 54, after a file header of 14 bytes and an info header of 40.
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
        // Fills the row up to rowBytes; a width of 5 adds one zero.
        for (; written < rowBytes; ++written)
            out.push_back(0);
    }
    if (std::fwrite(out.data(), 1, out.size(), file.get()) != out.size()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    return closeWritten(std::move(file), path);
}

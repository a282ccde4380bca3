// Gathers every picture of the run tree into one review image.
//
//   kavrel_contactsheet <sheet.png> <folder>...
//
// Every .png, .jpg and .bmp under the folders is decoded with SDL_image (the
// game's own loader) and shown in a grid, in path order, over a checkerboard
// so that transparency shows. Screen pages stored at 1024 x 512 are shown at
// the 4:3 of the screen they fill; font sheets (one row of 256 glyphs) are
// shown as a grid of their printable glyphs at twice their size. Each is captioned with its file name, its folder and
// its size. A file that does not decode is listed in red.

#include "Image.h"
#include "ImageFiles.h"
#include "Paint.h"
#include "Text.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int columns = 8;
constexpr int cellWidth = 272, cellHeight = 236;
constexpr int thumbWidth = 256, thumbHeight = 192;
constexpr int glyphColumns = 32;

struct Entry {
    std::string name;
    std::optional<Image> image;
};

std::optional<Image> decode(const fs::path& file)
{
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    if (!loaded)
        return std::nullopt;
    SDL_PixelFormat format{};
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    format.Amask = 0xFF000000;
    format.Gshift = 8;
    format.Bshift = 16;
    format.Ashift = 24;
    format.alpha = 255;
    SDL_Surface* rgba = SDL_ConvertSurface(loaded, &format, SDL_SWSURFACE);
    SDL_FreeSurface(loaded);
    if (!rgba)
        return std::nullopt;
    Image image(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            image.set(x, y, Rgba{row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]});
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

bool isPicture(const fs::path& file)
{
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".png" || ext == ".jpg" || ext == ".bmp";
}

std::vector<Entry> gather(const std::vector<fs::path>& folders)
{
    std::vector<std::pair<std::string, fs::path>> files;
    for (const fs::path& folder : folders) {
        std::error_code error;
        for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file() && isPicture(it->path()))
                files.emplace_back(fs::relative(it->path(), folder.parent_path()).string(), it->path());
    }
    std::sort(files.begin(), files.end());
    std::vector<Entry> entries;
    for (const auto& [name, path] : files)
        entries.push_back(Entry{name, decode(path)});
    return entries;
}

// One row of 256 cells of at least 4 pixels, each no wider than high.
bool isFontSheet(const Image& image)
{
    const int cell = image.width() / 256;
    return image.width() == 256 * cell && cell >= 4 && cell <= image.height() && image.height() <= 64;
}

// The printable glyphs of a font sheet in rows, twice their size.
Image glyphGrid(const Image& sheet)
{
    const int w = sheet.width() / 256, h = sheet.height();
    const int rows = (127 - 32 + glyphColumns - 1) / glyphColumns;
    Image grid(glyphColumns * w * 2, rows * h * 2);
    for (int code = 32; code < 127; ++code) {
        const int gx = (code - 32) % glyphColumns * w * 2, gy = (code - 32) / glyphColumns * h * 2;
        for (int y = 0; y < h * 2; ++y)
            for (int x = 0; x < w * 2; ++x)
                grid.set(gx + x, gy + y, sheet.get(code * w + x / 2, y / 2));
    }
    return grid;
}

Image thumbnail(const Image& image)
{
    const Image source = isFontSheet(image) ? glyphGrid(image) : image;
    float aspect = float(source.width()) / float(source.height());
    if (source.width() == 1024 && source.height() == 512)
        aspect = 4.0f / 3.0f;
    int w = thumbWidth, h = int(thumbWidth / aspect + 0.5f);
    if (h > thumbHeight) {
        h = thumbHeight;
        w = int(thumbHeight * aspect + 0.5f);
    }
    const bool enlarge = source.width() <= w / 2 && source.height() <= h / 2;
    if (enlarge) {
        // Small pictures are blown up pixel for pixel, so that they stay sharp.
        const int factor = std::min(w / source.width(), h / source.height());
        Image big(source.width() * factor, source.height() * factor);
        for (int y = 0; y < big.height(); ++y)
            for (int x = 0; x < big.width(); ++x)
                big.set(x, y, source.get(x / factor, y / factor));
        return big;
    }
    return resized(source, std::max(w, 1), std::max(h, 1));
}

void drawChecker(Image& sheet, int x0, int y0, int w, int h)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            sheet.set(x0 + x, y0 + y, dark ? Rgba{70, 70, 78, 255} : Rgba{100, 100, 110, 255});
        }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <sheet.png> <folder>...\n", argv[0]);
        return 2;
    }
    const std::vector<fs::path> folders(argv + 2, argv + argc);
    const std::vector<Entry> entries = gather(folders);
    const int rows = std::max(1, int((entries.size() + columns - 1) / columns));
    Image sheet(columns * cellWidth, rows * cellHeight + 8, Rgba{28, 28, 34, 255});
    const Canvas canvas(sheet);
    TextStyle caption;
    caption.fill = solid(Rgba{225, 225, 225, 255});
    TextStyle failed;
    failed.fill = solid(Rgba{255, 80, 80, 255});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int cx = int(i % columns) * cellWidth + 8, cy = int(i / columns) * cellHeight + 8;
        const Entry& entry = entries[i];
        if (!entry.image) {
            drawText(canvas, Face::SansBold, 12, float(cx), float(cy + 100), entry.name, failed);
            drawText(canvas, Face::SansBold, 12, float(cx), float(cy + 118), "does not decode", failed);
            continue;
        }
        const Image thumb = thumbnail(*entry.image);
        const int tx = cx + (thumbWidth - thumb.width()) / 2, ty = cy + (thumbHeight - thumb.height()) / 2;
        drawChecker(sheet, tx, ty, thumb.width(), thumb.height());
        drawImage(sheet, thumb, tx, ty);
        const fs::path name(entry.name);
        drawText(canvas, Face::SansBold, 11, float(cx), float(cy + thumbHeight + 14), name.filename().string(), caption);
        drawText(canvas, Face::Sans, 11, float(cx), float(cy + thumbHeight + 28),
                 name.parent_path().string() + "   " + std::to_string(entry.image->width()) + " x " +
                     std::to_string(entry.image->height()),
                 caption);
    }
    std::printf("contact sheet of %zu pictures\n", entries.size());
    return writePng(argv[1], sheet, false) ? 0 : 1;
}

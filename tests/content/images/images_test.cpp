// Checks the generated pictures and font sheets in the run tree, found the
// way the game finds them: from the Game folder, through resolveDataPath,
// under the spelling the code uses, decoded with SDL_image.

#include "platform/DataPath.h"

#include "support/TestTree.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

std::string runDir()
{
    const char* dir = std::getenv("KAVREL_RUN_DIR");
    return dir ? dir : "";
}

struct Rgba {
    int r, g, b, a;
};

// The surface converted to 32-bit RGBA, whatever the file held.
Surface loadRgba(const std::string& spelling)
{
    Surface loaded(IMG_Load(resolveDataPath(spelling).c_str()));
    if (!loaded)
        return nullptr;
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
    return Surface(SDL_ConvertSurface(loaded.get(), &format, SDL_SWSURFACE));
}

Rgba pixel(SDL_Surface* s, int x, int y)
{
    const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return Rgba{p[0], p[1], p[2], p[3]};
}

class ContentImages : public testing::Test {
protected:
    ContentImages() : inGame(runDir() + "/Game") {}

    WorkingDirectory inGame;
};

struct Picture {
    std::string spelling;
    int width, height;
};

std::string numbered(const char* format, int n)
{
    char name[256];
    std::snprintf(name, sizeof name, format, n);
    return name;
}

// Every picture the game names, spelled as the code spells it, at the size it
// is made for: atlas images of one kind share one size; pictures drawn on a
// fixed rectangle have its size; full-screen pages are 1024 x 512, the power
// of two that an 800 x 600 picture would be scaled to.
std::vector<Picture> manifest()
{
    std::vector<Picture> all;
    for (int i = 0; i < 8; ++i)
        all.push_back({numbered("assets\\World Textures\\floor%d.png", i), 128, 128});
    for (int i = 0; i < 11; ++i)
        all.push_back({numbered("assets\\World Textures\\wall%d.png", i), 128, 256});
    for (int i = 0; i < 2; ++i)
        all.push_back({numbered("assets\\World Textures\\roof%d.png", i), 128, 128});
    for (const char* side : {"bk", "ft", "lf", "rt", "dn", "up"})
        all.push_back({std::string("assets\\World Textures\\danight_") + side + ".png", 256, 256});

    const std::string screens = "Assets\\World Textures\\";
    const std::vector<Picture> pictures = {
        {"menu_main_background.png", 1024, 512},      {"menu_options_background.png", 1024, 512},
        {"menu_sound_background.png", 1024, 512},     {"menu_controls_background.png", 1024, 512},
        {"menu_controls_foreground.png", 1024, 512},  {"menu_main_start.png", 512, 128},
        {"menu_main_options.png", 512, 128},          {"menu_main_quit.png", 128, 128},
        {"menu_options_sound.png", 256, 64},          {"menu_options_video.png", 256, 64},
        {"menu_options_control.png", 256, 64},        {"Back.png", 128, 32},
        {"menu_sound_soundvolume.png", 256, 64},      {"menu_sound_musicvolume.png", 256, 64},
        {"menu_sound_knife.png", 128, 128},           {"menu_controls_actionmap.png", 512, 256},
        {"loadscreen_background.png", 1024, 512},     {"loadscreen_logo.png", 512, 256},
        {"loadscreen_objectives.png", 512, 512},      {"loadscreen_loadbar.png", 512, 128},
        {"loadscreen_loadnub.png", 32, 32},           {"Visa.png", 64, 64},
        {"Quota.png", 256, 128},                      {"Context_None.png", 128, 128},
        {"Context_Decoy.png", 128, 128},              {"Context_Hole.png", 128, 128},
        {"Context_Wall.png", 128, 128},               {"Context_Static01.png", 128, 128},
        {"Context_Static02.png", 128, 128},           {"Context_Static03.png", 128, 128},
        {"ProbeJuice_Power.png", 64, 256},            {"ProbeJuice_BG.png", 64, 256},
        {"outro_background.png", 1024, 512},          {"outro_ranking.png", 256, 64},
        {"outro_stats.png", 256, 64},                 {"gamer.bmp", 128, 128},
    };
    for (const Picture& p : pictures)
        all.push_back({screens + p.spelling, p.width, p.height});

    const std::vector<Picture> effects = {
        {"Assets/beam.png", 32, 128},    {"Assets/snow.png", 64, 64},     {"Assets/rage.png", 64, 64},
        {"Assets/cowpart.png", 64, 64},  {"Assets/meat2.png", 64, 64},    {"Assets/meat3.png", 64, 64},
        {"../Game/Assets/raindrop.png", 16, 64},  {"../Game/Assets/snowflake.png", 32, 32},
        {"Assets/Light.png", 128, 128},  {"Assets/group.png", 256, 256},  {"Assets/brick04.jpg", 256, 256},
        {"../Game/Assets/trebb.png", 256, 256},   {"../Game/Assets/mirvosh.png", 256, 256},
        {"../Game/Assets/pazdrel.png", 256, 256}, {"../Game/Assets/orlu.png", 256, 256},
        {"../Game/Assets/vennick.png", 256, 256},
    };
    all.insert(all.end(), effects.begin(), effects.end());
    for (int i = 1; i <= 5; ++i) {
        all.push_back({numbered("Assets/agent%02d.png", i), 256, 256});
        all.push_back({numbered("../Game/Assets/slide%d.png", i), 256, 256});
    }
    return all;
}

TEST_F(ContentImages, EveryPictureDecodesAtItsSize)
{
    for (const Picture& p : manifest()) {
        const Surface s = loadRgba(p.spelling);
        ASSERT_TRUE(s) << p.spelling << ": " << IMG_GetError();
        EXPECT_EQ(s->w, p.width) << p.spelling;
        EXPECT_EQ(s->h, p.height) << p.spelling;
    }
}

TEST_F(ContentImages, EachFileIsStoredUnderOneSpellingOnly)
{
    // The game finds files without regard to letter case, so two entries that
    // differ only in case would make which one it reads a matter of chance.
    std::map<std::string, std::string> seen;
    for (const auto& entry : std::filesystem::recursive_directory_iterator("Assets")) {
        std::string folded = entry.path().string();
        std::transform(folded.begin(), folded.end(), folded.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        const auto [it, fresh] = seen.emplace(folded, entry.path().string());
        EXPECT_TRUE(fresh) << it->second << " and " << entry.path().string();
    }
}

struct Region {
    int x0, y0, x1, y1;
};

// Largest alpha in a region of the picture.
int maxAlpha(SDL_Surface* s, const Region& r)
{
    int most = 0;
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x)
            most = std::max(most, pixel(s, x, y).a);
    return most;
}

TEST_F(ContentImages, SpritesFadeOutBeforeTheirEdges)
{
    // A particle quad must never show its outline.
    for (const char* sprite : {"Assets/beam.png", "Assets/snow.png", "Assets/rage.png", "Assets/cowpart.png",
                               "Assets/meat2.png", "Assets/meat3.png", "../Game/Assets/raindrop.png",
                               "../Game/Assets/snowflake.png"}) {
        const Surface s = loadRgba(sprite);
        ASSERT_TRUE(s) << sprite;
        const int w = s->w, h = s->h;
        const int edge = std::max({maxAlpha(s.get(), {0, 0, w, 1}), maxAlpha(s.get(), {0, h - 1, w, h}),
                                   maxAlpha(s.get(), {0, 0, 1, h}), maxAlpha(s.get(), {w - 1, 0, w, h})});
        EXPECT_EQ(edge, 0) << sprite;
        EXPECT_GE(maxAlpha(s.get(), {w / 4, h / 4, w - w / 4, h - h / 4}), 128) << sprite << " is nearly empty";
    }
}

TEST_F(ContentImages, OverlaysLeaveClearWhatTheyAreLaidOver)
{
    // Pictures drawn over others on the same page, and the part of each that
    // must let the one below show: the objectives over the logo's lettering,
    // the gauge's glass over its fill, the controls' labels over the page
    // title, the options button over the top of the start button.
    const struct {
        const char* spelling;
        Region clear;
    } overlays[] = {
        {"Assets\\World Textures\\loadscreen_objectives.png", {0, 0, 512, 140}},
        {"Assets\\World Textures\\ProbeJuice_BG.png", {22, 96, 38, 240}},
        {"Assets\\World Textures\\menu_controls_foreground.png", {320, 0, 700, 80}},
        {"Assets\\World Textures\\menu_main_options.png", {0, 112, 512, 128}},
    };
    for (const auto& o : overlays) {
        const Surface s = loadRgba(o.spelling);
        ASSERT_TRUE(s) << o.spelling;
        EXPECT_LT(maxAlpha(s.get(), o.clear), 64) << o.spelling;
    }
}

bool isKey(const Rgba& p)
{
    return p.r == 255 && p.g == 0 && p.b == 255;
}

TEST_F(ContentImages, FontSheetsHoldOneRowOfGlyphsOnMagenta)
{
    const struct {
        const char* spelling;
        int glyphWidth, glyphHeight;
    } sheets[] = {
        {"Assets\\Console\\ConsoleFont.bmp", 8, 14},
        {"Assets\\Console\\Consolefont.bmp", 8, 14},
        {"Assets\\Console\\LargeFont.bmp", 16, 24},
    };
    for (const auto& sheet : sheets) {
        const Surface s = loadRgba(sheet.spelling);
        ASSERT_TRUE(s) << sheet.spelling;
        ASSERT_EQ(s->w % 256, 0) << sheet.spelling;
        const int w = s->w / 256;
        EXPECT_EQ(w, sheet.glyphWidth) << sheet.spelling;
        EXPECT_EQ(s->h, sheet.glyphHeight) << sheet.spelling;
        for (int code = 0; code < 256; ++code) {
            int ink = 0, pinkish = 0;
            for (int y = 0; y < s->h; ++y)
                for (int x = code * w; x < (code + 1) * w; ++x) {
                    const Rgba p = pixel(s.get(), x, y);
                    if (isKey(p))
                        continue;
                    ++ink;
                    // Only exact magenta is keyed out: a near-magenta pixel
                    // would show as a pink fringe.
                    if (p.r > 160 && p.b > 160 && p.g < 96)
                        ++pinkish;
                }
            const bool printable = code > 32 && code < 127;
            EXPECT_EQ(ink > 0, printable) << sheet.spelling << " glyph " << code;
            EXPECT_EQ(pinkish, 0) << sheet.spelling << " glyph " << code;
        }
    }
}

}  // namespace

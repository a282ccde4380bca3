/*
 * Keeps a map from the caller's file name to the console library's font number, so a repeated
 * request skips both path resolution and loading.
 */
#include "graphics/FontManager.h"

#include "platform/DataPath.h"

#include <SDL.h>
#include <SDL_console/DT_drawtext.h>

namespace {

// The console library's answer for a font it could not load.
constexpr int NO_FONT = -1;

}  // namespace

FontManager* FontManager::instance = nullptr;

FontManager::FontManager() = default;

FontManager::~FontManager()
{
    DT_DestroyDrawText();
    fonts.clear();
}

FontManager* FontManager::getInstance()
{
    if (!instance)
        instance = new FontManager();
    return instance;
}

void FontManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

int FontManager::getFont(const std::string& file)
{
    const auto found = fonts.find(file);
    if (found != fonts.end())
        return found->second;
    const int font = DT_LoadFont(resolveDataPath(file).c_str(), TRANS_FONT);
    // Only a successful load enters the map, so a hit above can be returned without a check for
    // -1.
    if (font != NO_FONT)
        fonts[file] = font;
    return font;
}

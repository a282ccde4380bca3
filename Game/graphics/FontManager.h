#ifndef KAVREL_GRAPHICS_FONTMANAGER_H
#define KAVREL_GRAPHICS_FONTMANAGER_H

/*
  FontManager hands out the console library's bitmap fonts by file name,
  loading each name once. The 2D pages ask it for a font number and draw with
  DT_DrawText onto the video wrapper's screen surface. A font sheet is one row
  of 256 glyphs (glyph N at x = N * width / 256); fonts are loaded transparent,
  so exact magenta in the sheet is not drawn.

  Names are kept as the caller spelt them: two spellings of one file are two
  entries, each with its own load and number. The developer console loads its
  own font without this manager.
*/

#include "core/Object.h"

#include <map>
#include <string>

class FontManager : public Object {
public:
    // Creates the manager (no fonts) on the first call and returns the same
    // one ever after.
    static FontManager* getInstance();
    // Deletes the manager and clears the pointer. Its destruction frees every
    // font the console library holds, the console's own included, so nothing
    // calls it while a console is alive: the fonts stay until the process ends.
    static void destroyInstance();

    // The font number for the file, loading it on the first call for that
    // name; -1 when the library cannot load it. A failure is not remembered:
    // the next call for that name tries the file again.
    int getFont(const std::string& file);

private:
    FontManager();
    ~FontManager() override;
    FontManager(const FontManager&) = delete;
    FontManager& operator=(const FontManager&) = delete;

    static FontManager* instance;

    std::map<std::string, int> fonts;
};

#endif

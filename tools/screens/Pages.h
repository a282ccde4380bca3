#ifndef KAVREL_TOOLS_SCREENS_PAGES_H
#define KAVREL_TOOLS_SCREENS_PAGES_H

// The groups of 2D pictures that kavrel_screens writes under the Assets
// folder given to it. Each returns false when a file could not be written.

#include <string>

bool writeMenus(const std::string& assets);
bool writeLoadScreen(const std::string& assets);
bool writeHud(const std::string& assets);
bool writeStatistics(const std::string& assets);
bool writeGamer(const std::string& assets);

#endif

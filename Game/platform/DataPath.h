#ifndef KAVREL_PLATFORM_DATAPATH_H
#define KAVREL_PLATFORM_DATAPATH_H

/*
  The game names its files Windows-style and with loose letter case
  ("assets\maps\level02.lvl", "..\Lua Scripts\"). resolveDataPath turns such a
  name into the path of the file on this file system. It is applied only where
  a file is opened; registries keep the caller's own spelling as their keys.
*/

#include <string>

// Returns the path under which the file named by path can be opened:
//  1. backslashes become slashes and repeated slashes collapse;
//  2. the path itself if it exists;
//  3. else the path walked component by component, taking the exact entry or
//     else one equal to it without regard to ASCII letter case;
//  4. a path beginning "../Game/" that is not found is retried relative to
//     the working directory;
//  5. nothing found: the path of step 1, so the caller's error names it.
// Spaces are literal; nothing goes through a shell.
std::string resolveDataPath(const std::string& path);

#endif

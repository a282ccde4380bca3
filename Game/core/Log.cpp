/*
 * Writes tagged lines to standard output and shortens source paths, accepting either slash.
 */
#include "core/Log.h"

#include <cstdio>
#include <cstring>

void logLine(const char* tag, const char* file, int line, const std::string& message)
{
    std::printf("%s [%s:%d]\t%s", tag, file, line, message.c_str());
    std::fflush(stdout);
}

const char* sourceBaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    const char* last = slash > backslash ? slash : backslash;
    // Without a separator both searches give null, so the path returns whole.
    return last ? last + 1 : path;
}

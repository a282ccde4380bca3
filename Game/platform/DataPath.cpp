/*
 * Looks for a file in up to four attempts: the cleaned path as spelt, a walk through it that
 * ignores letter case, and then both again without a leading "../Game/". No result is remembered
 * between calls, so each call reflects the files as they are at that moment. A failed attempt
 * travels as an empty optional, and only resolveDataPath turns it into a path.
 */
#include "platform/DataPath.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <vector>

namespace {

const std::string GAME_DIR_PREFIX = "../Game/";

// Each slash is compared with the last character written, so mixed runs collapse too: "maps\/a"
// becomes "maps/a".
std::string normaliseSeparators(const std::string& path)
{
    std::string out;
    out.reserve(path.size());
    for (const char c : path) {
        const char slashed = c == '\\' ? '/' : c;
        if (slashed == '/' && !out.empty() && out.back() == '/')
            continue;
        out += slashed;
    }
    return out;
}

// Folders count as well as files, which the walk needs for its inner components. Any failure of
// stat counts as absent.
bool exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes must match first, because std::equal reads as many characters of b as a has. The
    // lambda takes unsigned char because std::tolower is undefined for negative values.
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

// The entry of dir whose name equals name without regard to case. Several
// candidates (a case-sensitive tree may hold "a" and "A") resolve to the
// first in byte order, so the answer never depends on directory order.
std::optional<std::string> findEntryIgnoringCase(const std::string& dir, const std::string& name)
{
    // An empty dir stands for the working directory, where the first component of a relative path
    // is looked up.
    DIR* handle = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!handle)
        return std::nullopt;
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(handle)) {
        if (equalsIgnoringCase(entry->d_name, name))
            matches.emplace_back(entry->d_name);
    }
    ::closedir(handle);
    if (matches.empty())
        return std::nullopt;
    return *std::min_element(matches.begin(), matches.end());
}

std::vector<std::string> splitComponents(const std::string& path)
{
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    // The bound is inclusive so that a trailing slash yields a last empty part: "a/b/" gives "a",
    // "b" and "". std::min turns a failed find into the end of the path.
    while (begin <= path.size()) {
        const std::string::size_type end = std::min(path.find('/', begin), path.size());
        parts.push_back(path.substr(begin, end - begin));
        begin = end + 1;
    }
    return parts;
}

// Rule 3: the normalised path walked one component at a time.
std::optional<std::string> walkIgnoringCase(const std::string& path)
{
    const std::vector<std::string> parts = splitComponents(path);
    std::string resolved;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        const std::string dir = resolved;
        // dir is empty or ends in a slash here, so dir + part is a usable path. Empty parts, which
        // come from a leading or trailing slash, and dot parts are copied without a lookup.
        if (part.empty() || part == "." || part == ".." || exists(dir + part)) {
            resolved += part;
        } else {
            const std::optional<std::string> match = findEntryIgnoringCase(dir, part);
            if (!match)
                return std::nullopt;
            resolved += *match;
        }
        // Slashes go back only between parts: "/a" splits into "" and "a" and is rebuilt as "/a".
        if (i + 1 < parts.size())
            resolved += '/';
    }
    return resolved;
}

std::optional<std::string> locate(const std::string& path)
{
    if (exists(path))
        return path;
    return walkIgnoringCase(path);
}

}  // namespace

std::string resolveDataPath(const std::string& path)
{
    const std::string normalised = normaliseSeparators(path);
    if (const std::optional<std::string> found = locate(normalised))
        return *found;
    // A path shorter than the prefix compares unequal, so substr stays in range.
    // "../Game/Assets/raindrop.png" is retried as "Assets/raindrop.png".
    if (normalised.compare(0, GAME_DIR_PREFIX.size(), GAME_DIR_PREFIX) == 0) {
        if (const std::optional<std::string> found = locate(normalised.substr(GAME_DIR_PREFIX.size())))
            return *found;
    }
    return normalised;
}

/*
 * Makes a fresh folder under /tmp for a test and deletes it at the end, with a guard that enters a
 * folder and later returns. The guard has to be destroyed before the tree, so that the process has
 * left the folder when it is removed.
 */
#include "support/TestTree.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

TestTree::TestTree()
{
    char pattern[] = "/tmp/kavrel-test-XXXXXX";
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array.
    if (!::mkdtemp(pattern))
        throw std::runtime_error("mkdtemp failed");
    rootPath = pattern;
}

TestTree::~TestTree()
{
    std::error_code ignored;
    std::filesystem::remove_all(rootPath, ignored);
}

std::string TestTree::write(const std::string& relative, const std::string& contents) const
{
    const std::filesystem::path file = path(relative);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file.string();
}

std::string TestTree::makeDir(const std::string& relative) const
{
    std::filesystem::create_directories(path(relative));
    return path(relative);
}

WorkingDirectory::WorkingDirectory(const std::string& dir)
{
    char buffer[PATH_MAX];
    if (!::getcwd(buffer, sizeof buffer) || ::chdir(dir.c_str()) != 0)
        throw std::runtime_error("cannot change into " + dir);
    previous = buffer;
}

WorkingDirectory::~WorkingDirectory()
{
    // A destructor cannot throw, and going on would run later tests in the wrong folder.
    if (::chdir(previous.c_str()) != 0)
        std::abort();
}

std::string readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

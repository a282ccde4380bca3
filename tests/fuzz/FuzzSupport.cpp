/*
 * Builds the run layout on first use and writes harness files below it. Both writeRunFile forms go
 * through fuzzRunTree, so the first write may also change the working directory. Failed system
 * calls abort, so the fuzzer stops there.
 */
#include "FuzzSupport.h"

#include "support/TestTree.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

const std::string& fuzzRunTree()
{
    static std::unique_ptr<TestTree> tree;
    if (!tree) {
        tree = std::make_unique<TestTree>();
        tree->makeDir("Game/Assets");
        tree->makeDir("Lua Scripts");
        if (::chdir(tree->path("Game").c_str()) != 0)
            std::abort();
    }
    return tree->root();
}

std::string writeRunFile(const std::string& relative, const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzzRunTree() + "/" + relative;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Buffered bytes may fail only when flushed, so fclose is checked too. Size 0 passes and
    // leaves an empty file.
    if (!file || std::fwrite(data, 1, size, file) != size || std::fclose(file) != 0)
        std::abort();
    return path;
}

std::string writeRunFile(const std::string& relative, const std::string& text)
{
    return writeRunFile(relative, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void muteGameLog()
{
    if (!std::freopen("/dev/null", "w", stdout))
        std::abort();
}

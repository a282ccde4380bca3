// kavrel_model_preview <output folder> [--frames a,b,...] [--cell pixels] <model file>...
// Writes <output folder>/<model name>.png for each model: its contact sheet
// of views and frames. --frames picks the frames and --cell the size of each
// view (200 pixels) for every sheet after it.
#include "Preview.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<int> parseFrames(const std::string& list)
{
    std::vector<int> frames;
    std::stringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        frames.push_back(std::atoi(item.c_str()));
    return frames;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output folder> [--frames a,b,...] [--cell pixels] <model file>...\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[1];
    std::vector<int> frames;
    int cell = 200;
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            frames = parseFrames(argv[++i]);
            continue;
        }
        if (arg == "--cell" && i + 1 < argc) {
            cell = std::max(32, std::atoi(argv[++i]));
            continue;
        }
        const std::filesystem::path model = arg;
        ok = renderPreview(model.string(), (out / (model.stem().string() + ".png")).string(), frames, cell) && ok;
    }
    return ok ? 0 : 1;
}

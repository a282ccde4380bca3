/*
 * Converts a float signal to 16-bit samples, builds the complete WAV image in memory and writes it
 * in one go. Because the sizes are known before the header is laid down, nothing has to be patched
 * afterwards.
 */
#include "Wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace {

void putLittleEndian(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    // Shifting puts the low byte first whatever the byte order of the machine.
    for (int i = 0; i < bytes; ++i)
        out.push_back(std::uint8_t(value >> (8 * i)));
}

void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

}  // namespace

std::vector<std::int16_t> toPcm16(const Signal& signal)
{
    std::vector<std::int16_t> pcm;
    pcm.reserve(signal.size());
    for (float s : signal) {
        // 0.5 becomes 16383.5 and rounds to 16384. The clamp comes before the narrowing, so 1.2
        // ends at 32767 instead of wrapping negative.
        const long v = std::lround(double(s) * 32767.0);
        pcm.push_back(std::int16_t(std::clamp(v, -32767L, 32767L)));
    }
    return pcm;
}

bool writeWavMono16(const std::string& path, const Signal& signal, int rate)
{
    const std::vector<std::int16_t> pcm = toPcm16(signal);
    const std::uint32_t dataBytes = std::uint32_t(pcm.size() * 2);

    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    putTag(bytes, "RIFF");
    // The RIFF size leaves out its own first 8 bytes: 100 samples give 200 data bytes, 236 here
    // and a 244-byte file.
    putLittleEndian(bytes, 36 + dataBytes, 4);
    putTag(bytes, "WAVE");
    putTag(bytes, "fmt ");
    putLittleEndian(bytes, 16, 4);        // size of the format chunk
    putLittleEndian(bytes, 1, 2);         // PCM
    putLittleEndian(bytes, 1, 2);         // channels
    putLittleEndian(bytes, std::uint32_t(rate), 4);
    putLittleEndian(bytes, std::uint32_t(rate) * 2, 4);  // bytes per second
    putLittleEndian(bytes, 2, 2);         // bytes per frame
    putLittleEndian(bytes, 16, 2);        // bits per sample
    putTag(bytes, "data");
    putLittleEndian(bytes, dataBytes, 4);
    for (std::int16_t s : pcm)
        putLittleEndian(bytes, std::uint16_t(s), 2);

    // A folder error is not reported here, since the open below then fails and gives the message.
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The close runs even after a short write, and its result counts because buffered bytes may
    // reach the disk only now.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return written && closed;
}

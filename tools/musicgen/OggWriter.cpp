/*
 * Encodes two channels as Ogg Vorbis in stages: the analysis state cuts samples into blocks,
 * blocks become packets, and the stream gathers packets into pages for the file. writeOggVorbis
 * owns the file and lends it to an Encoder confined to an inner scope, so the library's state is
 * released before the file is closed. An Encoder serves a single encode call, which sends the
 * headers, the samples and the end mark in that order.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

constexpr int kStreamSerial = 0x4B56524C;
constexpr std::size_t kFramesPerWrite = 4096;

class Encoder {
public:
    Encoder(std::FILE* file_, int rate, float quality) : file(file_)
    {
        vorbis_info_init(&info);
        ready = vorbis_encode_init_vbr(&info, 2, rate, quality) == 0;
        vorbis_comment_init(&comment);
        if (!ready)
            return;
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, kStreamSerial);
        started = true;
    }

    ~Encoder()
    {
        // The stream, block and analysis state are set up only when the encoder accepted the rate
        // and quality; clearing them otherwise would act on uninitialised memory. They are cleared
        // before info, which the analysis state points to.
        if (started) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }

    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    bool encode(const Signal& left, const Signal& right)
    {
        if (!ready || !writeHeaders())
            return false;
        // The length comes from left alone, so right must hold at least as many samples. 10000
        // frames go in as 4096, 4096 and 1808.
        for (std::size_t at = 0; at < left.size(); at += kFramesPerWrite) {
            const std::size_t frames = std::min(kFramesPerWrite, left.size() - at);
            float** buffer = vorbis_analysis_buffer(&dsp, int(frames));
            std::copy_n(left.begin() + long(at), frames, buffer[0]);
            std::copy_n(right.begin() + long(at), frames, buffer[1]);
            vorbis_analysis_wrote(&dsp, int(frames));
            if (!drain())
                return false;
        }
        // Writing 0 frames marks the end of the input. The drain after it brings out the samples
        // still held back and closes the stream's last page.
        vorbis_analysis_wrote(&dsp, 0);
        return drain();
    }

private:
    bool writeHeaders()
    {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp, &comment, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream, &identification);
        ogg_stream_packetin(&stream, &comments);
        ogg_stream_packetin(&stream, &codebooks);
        ogg_page page;
        // Flushing forces out pages that are not full, so that the audio starts on a fresh page,
        // as the format requires.
        while (ogg_stream_flush(&stream, &page))
            if (!writePage(page))
                return false;
        return true;
    }

    bool drain()
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream, &page))
                    if (!writePage(page))
                        return false;
            }
        }
        return true;
    }

    bool writePage(const ogg_page& page)
    {
        return std::fwrite(page.header, 1, std::size_t(page.header_len), file) == std::size_t(page.header_len) &&
               std::fwrite(page.body, 1, std::size_t(page.body_len), file) == std::size_t(page.body_len);
    }

    std::FILE* file;
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool ready = false;
    bool started = false;
};

}  // namespace

bool writeOggVorbis(const std::string& path, const Signal& left, const Signal& right, int rate, float quality)
{
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent, ignored);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return false;
    }
    bool written = false;
    {
        Encoder encoder(file, rate, quality);
        written = encoder.encode(left, right);
    }
    // fclose stands first so that it runs even after a failed encode. Buffered bytes may reach the
    // disk only here, so its failure counts as a failed write.
    written = std::fclose(file) == 0 && written;
    if (!written)
        std::fprintf(stderr, "cannot encode %s\n", path.c_str());
    return written;
}

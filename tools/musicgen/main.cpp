// musicgen <notes> <output.ogg>: renders the note list (format: Score.h) into
// an Ogg Vorbis track at 44.1 kHz, stereo.
#include "Instruments.h"
#include "OggWriter.h"
#include "Renderer.h"
#include "Score.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Transparent for these synthetic sounds at a moderate size (about 110 kbit/s).
constexpr float kQuality = 0.4f;

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: musicgen <notes> <output.ogg>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "musicgen: cannot read %s\n", argv[1]);
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    Score score;
    std::string error;
    if (!parseScore(text.str(), score, error)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], error.c_str());
        return 1;
    }
    const StereoTrack track = renderScore(score);
    return writeOggVorbis(argv[2], track.left, track.right, kMusicRate, kQuality) ? 0 : 1;
}

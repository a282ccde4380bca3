// Decoding errors in the middle of a stream. Real files give libvorbisfile's
// errors only now and then (a hole, a bad page), so this executable puts its
// own ov_read in front of the library's: the linker takes the definition
// below for every call in the executable, and it fails the calls a test asks
// for and passes the rest on.
#include "SoundTestSupport.h"

#include "support/LibraryFunction.h"

// Only ov_read's declaration is needed, not the header's static callback tables.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <string>

namespace {

// How many of the coming ov_read calls fail; negative: all. They return
// failedRead: OV_EREAD, or 0 for a decoder that finds no audio even just
// after a seek to the start.
int readsToFail = 0;
long failedRead = OV_EREAD;

}  // namespace

extern "C" long ov_read(OggVorbis_File* vf, char* buffer, int length, int bigendianp, int word, int sgned,
                        int* bitstream)
{
    static const auto libraryRead = libraryFunction<long (*)(OggVorbis_File*, char*, int, int, int, int, int*)>("ov_read");
    if (readsToFail == 0)
        return libraryRead(vf, buffer, length, bigendianp, word, sgned, bitstream);
    if (readsToFail > 0)
        --readsToFail;
    return failedRead;
}

namespace {

class MusicDecodeErrorsTest : public SoundTest {
protected:
    MusicDecodeErrorsTest()
    {
        writeTrack("music.ogg", 440.0, 3.0, 2);
        manager = SoundManager::getInstance();
        track = manager->loadMusic("music.ogg");
    }
    ~MusicDecodeErrorsTest() override
    {
        readsToFail = 0;
        failedRead = OV_EREAD;
    }

    SoundManager* manager;
    unsigned int track;
};

const std::string READ_ERROR = soundManagerLine("<ERROR>", "Read from media.\n");
const std::string GIVING_UP = soundManagerLine("<ERROR>", "Stopping the music after 8 decoding errors in a row\n");

std::string repeated(const std::string& line, int times)
{
    std::string lines;
    for (int i = 0; i < times; ++i)
        lines += line;
    return lines;
}

TEST_F(MusicDecodeErrorsTest, ALoopingStreamThatKeepsFailingStopsWhileOneErrorIsOnlyReported)
{
    struct Case {
        int failures;
        long result;
        std::string log;
        bool playing;
    };
    const Case cases[] = {
        {1, OV_EREAD, READ_ERROR, true},
        {-1, OV_EREAD, repeated(READ_ERROR, 8) + GIVING_UP, false},
        // Rewound once, it still finds nothing: the end, not a rewind for ever.
        {-1, 0, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.failures << " reads giving " << c.result);
        manager->playMusic(track, 128, true);
        runGameLoop(*manager, 0.1f);
        readsToFail = c.failures;
        failedRead = c.result;
        // The first refill comes after one buffer, about 0.37 s of this track.
        const std::string log = logOf([&] { runGameLoop(*manager, 1.0f); });
        EXPECT_EQ(withLinesMasked(log), c.log);
        EXPECT_EQ(manager->isPlaying(track), c.playing);
        EXPECT_EQ(manager->getCurrentMusic(), track);
        readsToFail = 0;
    }
    manager->playMusic(track, 128, true);
    EXPECT_TRUE(manager->isPlaying(track)) << "starting the track again reads it again";
}

TEST_F(MusicDecodeErrorsTest, AStreamThatFailsFromTheStartStaysSilent)
{
    readsToFail = -1;
    const std::string log = logOf([&] {
        manager->playMusic(track, 128, true);
        runGameLoop(*manager, 0.3f);
    });
    EXPECT_EQ(withLinesMasked(log), repeated(READ_ERROR, 8) + GIVING_UP);
    EXPECT_FALSE(manager->isPlaying(track));
}

}  // namespace

// Music bookkeeping on the loopback device, which consumes the queued buffers
// as a sound card would, by as much audio as each test lets play.
#include "SoundTestSupport.h"

#include <AL/al.h>

#include <cstdint>
#include <cstring>
#include <optional>

namespace {

// A track's id is also the name of its OpenAL source, so the tests pass what loadMusic returned
// straight to gainOf and playedSeconds.
class MusicTest : public SoundTest {
protected:
    MusicTest() : manager(SoundManager::getInstance()) {}

    SoundManager* manager;
};

// OpenAL leaves the variable alone when the query fails, so an invalid source gives -1, which no
// real gain equals.
float gainOf(unsigned int source)
{
    ALfloat gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

// The offset counts from the start of the buffers still queued, so it equals the time played only
// while no refill has taken a buffer off the queue.
float playedSeconds(unsigned int source)
{
    ALfloat seconds = -1.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

// The byte offset of the first page of an Ogg file that holds audio: the
// pages before it carry the Vorbis headers and a granule position of 0.
std::size_t firstAudioPage(const std::string& ogg)
{
    std::size_t page = 0;
    // A page header has 27 fixed bytes, with the granule position at byte 6 and the number of
    // segments at byte 26. The check against the size keeps these reads inside the string.
    while (page + 27 <= ogg.size() && ogg.compare(page, 4, "OggS") == 0) {
        std::int64_t granule = 0;
        std::memcpy(&granule, ogg.data() + page + 6, sizeof granule);
        if (granule != 0)
            return page;
        const unsigned char segments = static_cast<unsigned char>(ogg[page + 26]);
        // A page is its header, one length byte for each segment, and the segments themselves: a
        // single segment of 30 bytes makes 27 + 1 + 30 = 58.
        std::size_t size = 27 + segments;
        for (unsigned char s = 0; s < segments; ++s)
            size += static_cast<unsigned char>(ogg[page + 27 + s]);
        page += size;
    }
    // Reached when the data ends, or stops looking like pages, before any audio.
    return std::string::npos;
}

TEST_F(MusicTest, TheMenusCanRestoreTheTrackTheyInterrupted)
{
    writeTrack("game.ogg", 440.0, 3.0, 2);
    writeTrack("menu.ogg", 660.0, 3.0, 1);
    const unsigned int game = manager->loadMusic("game.ogg");
    const unsigned int menu = manager->loadMusic("menu.ogg");
    ASSERT_NE(game, 0u);
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(manager->loadMusic("game.ogg"), game);
    // Loading alone makes no track current and sets neither volume nor looping.
    EXPECT_EQ(manager->getCurrentMusic(), 0u);
    EXPECT_EQ(manager->getMusicVolume(), 0);
    EXPECT_FALSE(manager->isMusicLooping());

    manager->playMusic(game, 100, true);
    EXPECT_TRUE(manager->isPlaying(game));
    // Volume 100 of 128, scaled by the initial setting of 0.4, gives a gain of 0.3125.
    EXPECT_FLOAT_EQ(gainOf(game), 100 * 0.4f / 128);
    // The slider's setting takes effect with the next track started.
    manager->musicVolume = 1.0f;
    runGameLoop(*manager, 0.3f);
    EXPECT_FLOAT_EQ(gainOf(game), 100 * 0.4f / 128);

    // These must be read before the menu's track starts, since playMusic overwrites all three.
    const unsigned int interrupted = manager->getCurrentMusic();
    const int volume = manager->getMusicVolume();
    const bool looping = manager->isMusicLooping();
    manager->playMusic(menu, 64, false);
    EXPECT_EQ(manager->getCurrentMusic(), menu);
    EXPECT_EQ(manager->getMusicVolume(), 64);
    EXPECT_FALSE(manager->isMusicLooping());
    EXPECT_FLOAT_EQ(gainOf(menu), 0.5f);
    EXPECT_TRUE(manager->isPlaying(menu));
    EXPECT_TRUE(manager->isPlaying(game)) << "plays out what it has queued";
    runGameLoop(*manager, 0.2f);
    // An id that was never loaded changes nothing: the menu's track stays current.
    manager->playMusic(9999, 10, true);
    EXPECT_EQ(manager->getCurrentMusic(), menu);

    // Taken before the restart sets the offset back to 0. The track has had 0.3 s as the current
    // one and 0.2 s beside the menu's, hence the 0.5 expected below.
    const float before = playedSeconds(game);
    manager->playMusic(interrupted, volume, looping);
    EXPECT_EQ(manager->getCurrentMusic(), game);
    EXPECT_EQ(manager->getMusicVolume(), 100);
    EXPECT_TRUE(manager->isMusicLooping());
    // The restart picks up the setting of 1.0 made earlier, so the same volume of 100 now gives
    // 0.78125.
    EXPECT_FLOAT_EQ(gainOf(game), 100 / 128.0f);
    EXPECT_NEAR(before, 0.5f, 0.01f) << "played on, unrefilled, beside the other track";
    EXPECT_EQ(playedSeconds(game), 0.0f) << "starts again from the beginning";
    EXPECT_TRUE(manager->isPlaying(game));

    runGameLoop(*manager, 0.3f);
    manager->playMusic(game, 32, false);
    EXPECT_EQ(playedSeconds(game), 0.0f) << "the current track starts again too";
    EXPECT_FLOAT_EQ(gainOf(game), 32 / 128.0f);
    EXPECT_FALSE(manager->isMusicLooping());
    EXPECT_TRUE(manager->isPlaying(game));
}

TEST_F(MusicTest, AStoppedOrFinishedTrackStaysCurrentAndSilent)
{
    // Two buffers and a little more: the decoder reaches the end of the
    // stream in the first refill, and the queue then plays out.
    writeTrack("short.ogg", 440.0, 0.8, 2);
    const unsigned int track = manager->loadMusic("short.ogg");
    struct Case {
        bool loop;
        bool stopped;
        bool playingAfterItsLength;
    };
    // The stopped case loops, so its silence can come only from stopMusic and not from the end of
    // the track.
    const Case cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << ", stopped " << c.stopped);
        manager->playMusic(track, 128, c.loop);
        runGameLoop(*manager, 0.2f);
        if (c.stopped)
            manager->stopMusic();
        // With the 0.2 s before, this makes 1.4 s, well past the track's 0.8 s.
        runGameLoop(*manager, 1.2f);
        EXPECT_EQ(manager->isPlaying(track), c.playingAfterItsLength);
        EXPECT_EQ(manager->getCurrentMusic(), track);
        EXPECT_EQ(manager->isMusicLooping(), c.loop);
    }
}

TEST_F(MusicTest, AFileThatCannotBeStreamedIsReportedAndNothingStaysOpen)
{
    writeTone("beep.wav", 880.0, 0.2);
    writeTrack("whole.ogg", 440.0, 3.0, 2);
    const std::string ogg = readFile(soundPath("whole.ogg"));
    // The cuts are measured from here: half of this offset ends inside the headers, while 100
    // bytes more than it keeps the headers whole but only the beginning of the audio.
    const std::size_t audio = firstAudioPage(ogg);
    ASSERT_NE(audio, std::string::npos);
    struct Case {
        const char* name;
        // Written before the load when given; else the file is as it stands.
        std::optional<std::string> contents;
        std::string message;
    };
    const Case cases[] = {
        {"missing.ogg", std::nullopt, "Could not open Assets\\Sounds\\missing.ogg\n"},
        {"beep.wav", std::nullopt, "Could not open Ogg stream. Not Vorbis data.\n"},
        {"cut-in-headers.ogg", ogg.substr(0, audio / 2), "Could not open Ogg stream. Not Vorbis data.\n"},
        {"cut-in-audio.ogg", ogg.substr(0, audio + 100),
         "No audio in Ogg stream Assets\\Sounds\\cut-in-audio.ogg\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents)
            tree.write(std::string("Assets/Sounds/") + c.name, *c.contents);
        // The second attempt shows that a failed load leaves nothing behind to be found as loaded:
        // it must fail with the same message and again leave no descriptor open.
        for (int attempt = 0; attempt < 2; ++attempt) {
            // Starts at 1 so that the 0 checked below can only have come from loadMusic.
            unsigned int loaded = 1;
            const std::string log = logOf([&] { loaded = manager->loadMusic(c.name); });
            EXPECT_EQ(loaded, 0u);
            EXPECT_EQ(withLinesMasked(log), soundManagerLine("<ERROR>", c.message));
            EXPECT_EQ(openDescriptors(soundPath(c.name)), 0);
        }
    }
    // The 0 from a failed load may be passed on to playMusic, and updateMusic may run with no
    // current track.
    manager->playMusic(0, 128, true);
    manager->updateMusic();
    EXPECT_EQ(manager->getCurrentMusic(), 0u);
}

}  // namespace

// Effects, the source pool, the listener and shutdown, on the loopback
// device: sources play and finish as the tests let time pass.
#include "SoundTestSupport.h"
#include "entities/Entity.h"

#include <AL/al.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <vector>

namespace {

// The WAV's bytes with the length of its first chunk of that id replaced.
std::string withChunkLength(std::string wav, const char* id, std::uint32_t length)
{
    // The search starts past the 12 bytes of the RIFF header. An id is followed by its length in
    // four bytes, so the length sits at at + 4.
    const std::size_t at = wav.find(id, 12);
    EXPECT_NE(at, std::string::npos) << id;
    // Lengths in a WAV are little-endian, low byte first: 0xF0000000 is written as 00 00 00 F0.
    // The bytes of the chunk itself stay as they are.
    for (int k = 0; k < 4; ++k)
        wav[at + 4 + k] = char(length >> (8 * k) & 0xff);
    return wav;
}

// Starts each test with a one-second beep already written and loaded. The base class has made the
// folder and entered it by the time this constructor runs, which the manager's relative sound
// paths depend on.
class EffectsTest : public SoundTest {
protected:
    EffectsTest()
    {
        writeTone("beep.wav", 880.0, 1.0);
        manager = SoundManager::getInstance();
        beep = manager->loadSound("beep.wav");
    }

    // The log of one play request and its result.
    std::string logOfPlay(unsigned int soundId, unsigned int& played)
    {
        // The request loops, so a source it gets stays taken until something stops it.
        return withLinesMasked(logOf([&] { played = manager->playSound(soundId, 128, true, 0); }));
    }

    SoundManager* manager;
    unsigned int beep;
};

ALint sourceInt(unsigned int source, ALenum parameter)
{
    // A failed query leaves the value untouched, and -1 is neither a source state nor AL_TRUE or
    // AL_FALSE, so it cannot pass for an answer.
    ALint value = -1;
    alGetSourcei(source, parameter, &value);
    return value;
}

std::array<ALfloat, 3> sourceVector(unsigned int source, ALenum parameter)
{
    // Starts away from zero so that a query that fails does not compare equal to ORIGIN.
    std::array<ALfloat, 3> value = {-1.0f, -1.0f, -1.0f};
    alGetSourcefv(source, parameter, value.data());
    return value;
}

const std::array<ALfloat, 3> ORIGIN = {0.0f, 0.0f, 0.0f};

TEST_F(EffectsTest, LoadingAFileAgainReturnsItsSoundWithoutReadingIt)
{
    ASSERT_NE(beep, 0u);
    // With the file gone, a second read would fail, so getting the same id back shows that the
    // loaded sound was reused.
    std::filesystem::remove(soundPath("beep.wav"));
    EXPECT_EQ(manager->loadSound("beep.wav"), beep);
    EXPECT_NE(manager->playSound("beep.wav", 128, false, 0), 0u);
}

TEST_F(EffectsTest, SixteenSourcesPlayAtOnceAndOnlyStoppedOnesAreTakenAgain)
{
    std::vector<unsigned int> playing;
    // Looped sounds do not end by themselves, so all 16 sources stay taken. The set drops
    // duplicates: its size of 16 shows that no source was handed out twice.
    for (int i = 0; i < 16; ++i)
        playing.push_back(manager->playSound(beep, 128, true, 0));
    EXPECT_EQ(std::set<unsigned int>(playing.begin(), playing.end()).size(), 16u);
    for (const unsigned int source : playing)
        EXPECT_TRUE(manager->isPlaying(source)) << source;

    const std::string exceeded = soundManagerLine("<ERROR>", "Exceeded number of sources\n");
    // Starts at 1 so that the 0 checked below must come from the call.
    unsigned int played = 1;
    EXPECT_EQ(logOfPlay(beep, played), exceeded);
    EXPECT_EQ(played, 0u);

    // Source 3 is now paused and source 5 stopped: neither is playing, but only the stopped one
    // may be reused. The next request must therefore get source 5, and the one after it finds the
    // pool full again, with source 3 still held by its paused sound.
    alSourcePause(playing[3]);
    manager->stopSound(playing[5]);
    EXPECT_EQ(manager->playSound("beep.wav", 128, true, 0), playing[5]);
    EXPECT_EQ(logOfPlay(beep, played), exceeded);
    EXPECT_EQ(played, 0u);

    // This has to stop the paused source too, since the loop below expects AL_STOPPED of all 16.
    // With every source free, the next request gets the first one handed out.
    manager->stopAllSounds();
    for (const unsigned int source : playing)
        EXPECT_EQ(sourceInt(source, AL_SOURCE_STATE), AL_STOPPED) << source;
    EXPECT_EQ(logOfPlay(beep, played), "");
    EXPECT_EQ(played, playing[0]);
}

TEST_F(EffectsTest, AnEffectPlaysAtTheOriginWithItsVolumeScaledByTheSetting)
{
    struct Case {
        float soundVolume;
        int volume;
        bool loop;
        float gain;
    };
    // The expected gain is the setting times volume / 128: 0.5 * 32 / 128 = 0.125. Loop flags
    // alternate between cases, so a flag left over from the case before would show if the source
    // is reused.
    const Case cases[] = {
        {1.0f, 128, false, 1.0f}, {0.5f, 128, true, 0.5f},   {1.0f, 64, true, 0.5f},
        {0.5f, 32, false, 0.125f}, {1.0f, 0, false, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.soundVolume << ", volume " << c.volume);
        manager->soundVolume = c.soundVolume;
        const unsigned int source = manager->playSound(beep, c.volume, c.loop, 0);
        ALfloat gain = -1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.gain);
        EXPECT_EQ(sourceInt(source, AL_LOOPING), c.loop ? AL_TRUE : AL_FALSE);
        // A source that is not relative has its position in world coordinates, so ORIGIN here is
        // the world's origin and not the listener's place.
        EXPECT_EQ(sourceInt(source, AL_SOURCE_RELATIVE), AL_FALSE);
        EXPECT_EQ(sourceVector(source, AL_POSITION), ORIGIN);
        EXPECT_EQ(sourceVector(source, AL_VELOCITY), ORIGIN);
        manager->stopSound(source);
    }
}

TEST_F(EffectsTest, AnEffectPlaysWhereTheEntityStoodAtItsOwnVolumeWhateverTheSetting)
{
    Entity entity(&Entity::Type::TEST);
    entity.getFrame()->setOrigin(12.0f, 1.5f, -4.0f);
    entity.setVelocity(2.0f, 0.5f);
    // The entity is given two numbers but reports three components, so the expected vector is
    // taken from the entity itself. It is copied before any sound starts.
    const float* v = entity.getVelocity();
    const std::array<ALfloat, 3> velocity = {v[0], v[1], v[2]};
    // If the setting were applied here, each gain would be halved: volume 64 would give 0.25
    // instead of the 0.5 expected below.
    manager->soundVolume = 0.5f;
    struct Case {
        bool byName;
        int volume;
        bool loop;
        float gain;
    };
    const Case cases[] = {{false, 128, true, 1.0f}, {true, 64, false, 0.5f}, {false, 32, false, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.byName ? "by name" : "by id") << ", volume " << c.volume);
        const unsigned int source = c.byName ? manager->playSoundAt("beep.wav", c.volume, c.loop, &entity)
                                             : manager->playSoundAt(beep, c.volume, c.loop, &entity);
        ASSERT_NE(source, 0u);
        EXPECT_TRUE(manager->isPlaying(source));
        ALfloat gain = -1.0f;
        alGetSourcef(source, AL_GAIN, &gain);
        EXPECT_FLOAT_EQ(gain, c.gain);
        EXPECT_EQ(sourceInt(source, AL_LOOPING), c.loop ? AL_TRUE : AL_FALSE);
        EXPECT_EQ(sourceInt(source, AL_SOURCE_RELATIVE), AL_FALSE);
        // The entity moving on leaves the sound where it started.
        entity.getFrame()->translateWorld(1.0f, 0.0f, 0.0f);
        EXPECT_EQ(sourceVector(source, AL_POSITION), (std::array<ALfloat, 3>{12.0f, 1.5f, -4.0f}));
        EXPECT_EQ(sourceVector(source, AL_VELOCITY), velocity);
        // Puts the entity back for the next case, which expects the same starting position.
        entity.getFrame()->setOrigin(12.0f, 1.5f, -4.0f);
        manager->stopSound(source);
    }
}

TEST_F(EffectsTest, AnEffectAtAnEntityNeedsALoadedSoundAndAFreeSource)
{
    Entity entity(&Entity::Type::TEST);
    // An id that no load returned and a name without a file both give 0, and neither writes a log
    // line. All 16 sources are still free here, so the missing sound is what makes these calls
    // fail.
    EXPECT_EQ(logOf([&] {
                  EXPECT_EQ(manager->playSoundAt(beep + 1000, 128, false, &entity), 0u);
                  EXPECT_EQ(manager->playSoundAt("missing.wav", 128, false, &entity), 0u);
              }),
              "");
    for (int i = 0; i < 16; ++i)
        EXPECT_NE(manager->playSoundAt(beep, 128, true, &entity), 0u);
    const std::string exceeded = soundManagerLine("<ERROR>", "Exceeded number of sources\n");
    // The overloads by id and by name must both report a full pool, with one and the same line.
    for (const bool byName : {false, true}) {
        unsigned int played = 1;
        EXPECT_EQ(withLinesMasked(logOf([&] {
                      played = byName ? manager->playSoundAt("beep.wav", 128, true, &entity)
                                      : manager->playSoundAt(beep, 128, true, &entity);
                  })),
                  exceeded);
        EXPECT_EQ(played, 0u);
    }
}

TEST_F(EffectsTest, AnEffectAtNoEntityIsReportedAndPlaysNothing)
{
    const std::string noEntity =
        soundManagerLine("<ERROR>", "SoundManager::playSoundAt: no entity to play the sound at\n");
    // The sound is loaded and the sources are free, so the null entity is the only thing that can
    // stop these calls.
    for (const bool byName : {false, true}) {
        unsigned int played = 1;
        EXPECT_EQ(withLinesMasked(logOf([&] {
                      played = byName ? manager->playSoundAt("beep.wav", 128, false, nullptr)
                                      : manager->playSoundAt(beep, 128, false, nullptr);
                  })),
                  noEntity);
        EXPECT_EQ(played, 0u);
    }
}

TEST_F(EffectsTest, ChunksBeforeTheSamplesAreSkippedWithThePadByteOfAnOddLength)
{
    const std::string wav = readFile(soundPath("beep.wav"));
    // Twelve bytes in all: the id, a length of 3, three bytes of data and the pad byte that RIFF
    // adds after an odd length. A reader that skipped only the 3 declared bytes would take the pad
    // byte for the start of the next id. The explicit count of 4 keeps the zero bytes in the
    // string.
    const std::string odd = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    tree.write("Assets/Sounds/listed.wav", wav.substr(0, 12) + odd + wav.substr(12));
    EXPECT_NE(manager->loadSound("listed.wav"), 0u);
}

TEST_F(EffectsTest, AFileThatCannotBeReadIsReportedAndNotKept)
{
    writeTrack("music.ogg", 440.0, 0.5, 1);
    const std::string wav = readFile(soundPath("beep.wav"));
    struct Case {
        const char* name;
        // Written before the load when given; else the file is as it stands.
        std::optional<std::string> contents;
        // The end of the warning, where it matters.
        std::string reason;
    };
    // The cut file keeps the length its "data" chunk declared for the whole tone, which its 100
    // bytes cannot hold.
    const Case cases[] = {
        {"missing.wav", std::nullopt, ""},
        {"music.ogg", std::nullopt, "not a RIFF WAVE file\n"},
        {"cut.wav", wav.substr(0, 100), "its \"data\" chunk runs past the end of the file\n"},
        // ALUT's reader would allocate what the lengths declare, 4 GB here,
        // before finding the file too short.
        {"huge samples.wav", withChunkLength(wav, "data", 0xF0000000u),
         "its \"data\" chunk runs past the end of the file\n"},
        {"huge chunk.wav", wav.substr(0, 12) + "LIST" + std::string("\xff\xff\xff\xff", 4) + wav.substr(12),
         "its \"LIST\" chunk runs past the end of the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.contents)
            tree.write(std::string("Assets/Sounds/") + c.name, *c.contents);
        const std::string warning = std::string("Could not load sound Assets\\Sounds\\") + c.name + ": ";
        // The second attempt must fail with the same warning, which shows that the first left
        // nothing behind that passes for a loaded sound.
        for (int attempt = 0; attempt < 2; ++attempt) {
            unsigned int loaded = 1;
            const std::string log = withLinesMasked(logOf([&] { loaded = manager->loadSound(c.name); }));
            EXPECT_EQ(loaded, 0u);
            // The log must begin with the warning, hold a single newline at its very end, and
            // finish with the reason. An empty reason matches any ending, so for the missing file
            // only the beginning and the single line are checked.
            EXPECT_EQ(log.rfind(soundManagerLine("<WARNING>", warning), 0), 0u) << log;
            EXPECT_EQ(log.find('\n'), log.size() - 1) << log;
            EXPECT_EQ(log.substr(log.size() - c.reason.size()), c.reason) << log;
        }
        // Playing by a name that failed to load gives 0 without another warning.
        EXPECT_EQ(logOf([&] { EXPECT_EQ(manager->playSound(c.name, 128, false, 0), 0u); }), "");
    }
    EXPECT_EQ(manager->playSound(0u, 128, false, 0), 0u);
    EXPECT_EQ(manager->playSound(beep + 1000, 128, false, 0), 0u);
}

TEST_F(EffectsTest, AnErrorLeftByACallOnNoSourceDoesNotFailTheNextLoad)
{
    writeTone("other.wav", 440.0, 0.1);
    writeTrack("music.ogg", 440.0, 1.0, 2);
    EXPECT_FALSE(manager->isPlaying(0));
    // Stopping the name 0 leaves an OpenAL error pending.
    manager->stopSound(0);
    EXPECT_NE(manager->loadSound("other.wav"), 0u);
    // OpenAL keeps an error until it is read, so a load that checked for errors without clearing
    // old ones first would blame itself for this one. It is raised again because the music load
    // needs its own pending error.
    manager->stopSound(0);
    EXPECT_NE(manager->loadMusic("music.ogg"), 0u);
}

TEST_F(EffectsTest, TheListenerTakesWhatTheGameGivesIt)
{
    const float position[3] = {3.0f, 1.5f, -2.0f};
    const float velocity[3] = {0.5f, 0.0f, 0.25f};
    const float at[3] = {1.0f, 0.0f, 0.0f};
    const float up[3] = {0.0f, 0.0f, 1.0f};
    manager->setListenerPosition(position);
    manager->setListenerVelocity(velocity);
    manager->setListenerOrientation(at, up);

    std::array<ALfloat, 3> p{}, v{};
    // The orientation is six floats, the "at" vector followed by the "up" vector.
    std::array<ALfloat, 6> o{};
    alGetListenerfv(AL_POSITION, p.data());
    alGetListenerfv(AL_VELOCITY, v.data());
    alGetListenerfv(AL_ORIENTATION, o.data());
    EXPECT_EQ(p, (std::array<ALfloat, 3>{3.0f, 1.5f, -2.0f}));
    EXPECT_EQ(v, (std::array<ALfloat, 3>{0.5f, 0.0f, 0.25f}));
    EXPECT_EQ(o, (std::array<ALfloat, 6>{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(EffectsTest, ShuttingDownWhileEverythingPlaysReleasesItAllSilently)
{
    writeTrack("music.ogg", 440.0, 3.0, 2);
    for (int i = 0; i < 16; ++i)
        manager->playSound(beep, 128, true, 0);
    const unsigned int track = manager->loadMusic("music.ogg");
    manager->playMusic(track, 128, true);
    // A tenth of a second of a three-second track: the music is still streaming and its file open,
    // which the assertion confirms so that the count of 0 after shutdown means something.
    runGameLoop(*manager, 0.1f);
    ASSERT_EQ(openDescriptors(soundPath("music.ogg")), 1);

    // The manager pointer must not be used after this. The fixture's destructor calls
    // destroyInstance once more, with the instance already gone.
    EXPECT_EQ(logOf([] { SoundManager::destroyInstance(); }), "");
    EXPECT_EQ(openDescriptors(soundPath("music.ogg")), 0);
}

}  // namespace

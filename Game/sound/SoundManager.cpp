#include "sound/SoundManager.h"

#include "core/Log.h"
#include "core/ToString.h"
#include "entities/Entity.h"
#include "platform/DataPath.h"

#include <AL/al.h>
#include <AL/alut.h>
// The header's own static callback tables are for ov_open_callbacks, which
// the manager does not use; left in, each would be an unused variable.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <type_traits>

// The header keeps OpenAL out of its includers by spelling ids as unsigned int.
static_assert(std::is_same<ALuint, unsigned int>::value, "OpenAL names are unsigned ints");

namespace {

const std::string SOUND_FOLDER = "Assets\\Sounds\\";

// Each track streams through two buffers of this many bytes of 16-bit PCM.
constexpr int MUSIC_BUFFER_COUNT = 2;
constexpr int MUSIC_BUFFER_BYTES = 65536;

// libvorbisfile reports a hole or a bad page once and then decodes on, so a
// few errors in a row already mean a stream that will not recover; past this
// many the fill gives up rather than retry for ever.
constexpr int MAX_DECODE_ERRORS_IN_A_ROW = 8;

const ALfloat ORIGIN[3] = {0.0f, 0.0f, 0.0f};

// ALUT's WAV reader allocates whatever size a chunk header declares (for the
// chunks it skips as well as for the samples) before it reads a byte of it,
// so a damaged length could have it ask for gigabytes. A file goes to it only
// when it is RIFF WAVE and every chunk up to the samples lies within the file,
// walked as ALUT walks it: each chunk after the next, with the pad byte of an
// odd length.
constexpr long RIFF_HEADER_BYTES = 12;
constexpr long CHUNK_HEADER_BYTES = 8;

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

// What keeps the file at path from ALUT's reader, or empty when nothing does.
// A file that cannot be opened is left to ALUT, which reports it.
std::string wavDefect(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return "";
    unsigned char header[RIFF_HEADER_BYTES];
    const bool riff = std::fread(header, 1, sizeof header, file) == sizeof header &&
                      std::memcmp(header, "RIFF", 4) == 0 && std::memcmp(header + 8, "WAVE", 4) == 0;
    std::fseek(file, 0, SEEK_END);
    const long fileBytes = std::ftell(file);
    std::string defect = riff ? "" : "not a RIFF WAVE file";
    for (long at = RIFF_HEADER_BYTES; defect.empty() && at + CHUNK_HEADER_BYTES <= fileBytes;) {
        unsigned char chunk[CHUNK_HEADER_BYTES];
        if (std::fseek(file, at, SEEK_SET) != 0 || std::fread(chunk, 1, sizeof chunk, file) != sizeof chunk)
            break;
        const long length = long(littleEndian32(chunk + 4));
        if (length > fileBytes - at - CHUNK_HEADER_BYTES)
            defect = "its \"" + std::string(reinterpret_cast<const char*>(chunk), 4) +
                     "\" chunk runs past the end of the file";
        else if (std::memcmp(chunk, "data", 4) == 0)
            break;
        at += CHUNK_HEADER_BYTES + length + (length & 1);
    }
    std::fclose(file);
    return defect;
}

// The state of a source; 0, which is no state, for the name 0 (a pool that
// could not be made) and for a name OpenAL does not know.
ALint sourceState(ALuint source)
{
    ALint state = 0;
    if (source)
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

// One loaded WAV effect. Only buffer is used once the data is uploaded.
class SoundManager::sound : public Object {
public:
    ALenum format = AL_FORMAT_MONO16;
    ALsizei size = 0;
    ALvoid* data = nullptr;
    ALsizei frequency = 22050;
    ALboolean loop = AL_FALSE;
    ALuint buffer = 0;
};

// One loaded music track: its decoder, which owns and closes the file, and
// the source and two buffers it streams through.
class SoundManager::music : public Object {
public:
    FILE* file = nullptr;
    OggVorbis_File stream;
    vorbis_info* info = nullptr;
    vorbis_comment* comment = nullptr;
    ALuint buffers[MUSIC_BUFFER_COUNT] = {0, 0};
    ALuint source = 0;
    ALenum format = AL_FORMAT_STEREO16;
    bool loop = false;
};

SoundManager* SoundManager::instance = nullptr;

SoundManager* SoundManager::getInstance()
{
    if (!instance)
        instance = new SoundManager;
    return instance;
}

void SoundManager::destroyInstance()
{
    delete instance;
    instance = nullptr;
}

SoundManager::SoundManager()
    : soundVolume(1.0f),
      musicVolume(0.4f),
      sources{},
      musicStopped(true),
      currentMusic(nullptr),
      currentMusicVolume(0),
      deviceOpen(false),
      musicStreamEnded(false)
{
    init();
}

void SoundManager::init()
{
    if (!alutInit(nullptr, nullptr)) {
        LOG_ERROR(std::string("Could not open the sound device (") + alutGetErrorString(alutGetError()) +
                  "); the game runs without sound.\n");
        return;
    }
    deviceOpen = true;
    alGetError();

    alGenSources(SOURCE_POOL_SIZE, sources);
    if (alGetError() != AL_NO_ERROR) {
        LOG_ERROR("could not gen sources\n");
        // A failed alGenSources may leave names in the array that it took
        // back, and that later sources such as a music track's receive.
        std::fill(std::begin(sources), std::end(sources), 0u);
    }

    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerfv(AL_POSITION, ORIGIN);
    alListenerfv(AL_VELOCITY, ORIGIN);
    musicStopped = true;
}

SoundManager::~SoundManager()
{
    if (deviceOpen) {
        stopMusic();
        stopAllSounds();
        // A buffer still attached to a source cannot be deleted, so the pool
        // goes first; deleting a source detaches its buffer.
        if (sources[0])
            alDeleteSources(SOURCE_POOL_SIZE, sources);
        for (const auto& entry : soundsByPath)
            releaseSound(entry.second);
        for (const auto& entry : musicByPath)
            releaseMusic(entry.second);
        alutExit();
    }
    for (const auto& entry : soundsByPath)
        delete entry.second;
    for (const auto& entry : musicByPath)
        delete entry.second;
}

// ---- effects ----

unsigned int SoundManager::loadSound(const std::string& name)
{
    if (!deviceOpen)
        return 0;
    const std::string path = SOUND_FOLDER + name;
    const auto cached = soundsByPath.find(path);
    if (cached != soundsByPath.end())
        return cached->second->buffer;

    // An error left pending by an earlier call would otherwise fail this load.
    alGetError();
    sound* effect = new sound;
    alGenBuffers(1, &effect->buffer);
    if (alGetError() != AL_NO_ERROR) {
        delete effect;
        return 0;
    }

    // The reader leaves the record as it stands and the data null when it
    // cannot read the file; the record's initial values are its presets.
    std::string file = resolveDataPath(path);
    const std::string defect = wavDefect(file);
    if (!defect.empty()) {
        LOG_WARNING("Could not load sound " + path + ": " + defect + "\n");
        alDeleteBuffers(1, &effect->buffer);
        delete effect;
        return 0;
    }
    alutLoadWAVFile(reinterpret_cast<ALbyte*>(file.data()), &effect->format, &effect->data, &effect->size,
                    &effect->frequency, &effect->loop);
    if (!effect->data) {
        LOG_WARNING("Could not load sound " + path + ": " + alutGetErrorString(alutGetError()) + "\n");
        alDeleteBuffers(1, &effect->buffer);
        delete effect;
        return 0;
    }
    alBufferData(effect->buffer, effect->format, effect->data, effect->size, effect->frequency);
    alutUnloadWAV(effect->format, effect->data, effect->size, effect->frequency);
    effect->data = nullptr;

    soundsByPath[path] = effect;
    soundsByBuffer[effect->buffer] = effect;
    return effect->buffer;
}

void SoundManager::releaseSound(sound* effect)
{
    alDeleteBuffers(1, &effect->buffer);
    checkALError(__LINE__);
}

unsigned int SoundManager::playSound(unsigned int soundId, int volume, bool loop, int)
{
    if (!deviceOpen)
        return 0;
    const auto found = soundsByBuffer.find(soundId);
    if (found == soundsByBuffer.end())
        return 0;
    const ALuint source = prepareFreeSource(*found->second, effectGain(volume), ORIGIN, ORIGIN, loop);
    if (!source)
        return 0;
    // Also reports an error that an earlier call left pending; the sound plays anyway.
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        LOG_ERROR(std::string(alGetString(error)) + "\n");
    alSourcePlay(source);
    return source;
}

unsigned int SoundManager::playSound(const std::string& name, int volume, bool loop, int ignored)
{
    if (!deviceOpen)
        return 0;
    const auto found = soundsByPath.find(SOUND_FOLDER + name);
    if (found == soundsByPath.end())
        return 0;
    return playSound(found->second->buffer, volume, loop, ignored);
}

unsigned int SoundManager::playSoundAt(unsigned int soundId, int volume, bool loop, Entity* entity)
{
    if (!deviceOpen)
        return 0;
    if (!entity) {
        LOG_ERROR("SoundManager::playSoundAt: no entity to play the sound at\n");
        return 0;
    }
    const auto found = soundsByBuffer.find(soundId);
    if (found == soundsByBuffer.end())
        return 0;
    const ALuint source = prepareFreeSource(*found->second, static_cast<float>(volume) / 128.0f,
                                            entity->getFrame()->origin, entity->getVelocity(), loop);
    if (source)
        alSourcePlay(source);
    return source;
}

unsigned int SoundManager::playSoundAt(const std::string& name, int volume, bool loop, Entity* entity)
{
    if (!deviceOpen)
        return 0;
    const auto found = soundsByPath.find(SOUND_FOLDER + name);
    if (found == soundsByPath.end())
        return 0;
    return playSoundAt(found->second->buffer, volume, loop, entity);
}

unsigned int SoundManager::findFreeSource() const
{
    for (const ALuint source : sources) {
        const ALint state = sourceState(source);
        if (state == AL_INITIAL || state == AL_STOPPED)
            return source;
    }
    return 0;
}

// The first free pooled source set up to play the effect (but not started),
// or 0 with the log line when every pooled source is busy.
unsigned int SoundManager::prepareFreeSource(const sound& effect, float gain, const float position[3],
                                             const float velocity[3], bool loop)
{
    const ALuint source = findFreeSource();
    if (!source) {
        LOG_ERROR("Exceeded number of sources\n");
        return 0;
    }
    alSourcei(source, AL_BUFFER, static_cast<ALint>(effect.buffer));
    alSourcef(source, AL_PITCH, 1.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcefv(source, AL_POSITION, position);
    alSourcefv(source, AL_VELOCITY, velocity);
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return source;
}

float SoundManager::effectGain(int volume) const
{
    return static_cast<float>(volume) / 128.0f * soundVolume;
}

void SoundManager::setSourceVolume(int volume, unsigned int source)
{
    if (deviceOpen)
        alSourcef(source, AL_GAIN, effectGain(volume));
}

void SoundManager::stopSound(unsigned int source)
{
    if (deviceOpen)
        alSourceStop(source);
}

void SoundManager::stopAllSounds()
{
    if (!deviceOpen)
        return;
    for (const ALuint source : sources) {
        const ALint state = sourceState(source);
        if (state == AL_PLAYING || state == AL_PAUSED)
            alSourceStop(source);
    }
}

bool SoundManager::isPlaying(unsigned int source) const
{
    return deviceOpen && sourceState(source) == AL_PLAYING;
}

// ---- listener ----

void SoundManager::setListenerPosition(const float position[3])
{
    if (deviceOpen)
        alListenerfv(AL_POSITION, position);
}

void SoundManager::setListenerVelocity(const float velocity[3])
{
    if (deviceOpen)
        alListenerfv(AL_VELOCITY, velocity);
}

void SoundManager::setListenerOrientation(const float at[3], const float up[3])
{
    if (!deviceOpen)
        return;
    const ALfloat orientation[6] = {at[0], at[1], at[2], up[0], up[1], up[2]};
    alListenerfv(AL_ORIENTATION, orientation);
}

void SoundManager::checkALError(int line)
{
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        LOG_ERROR("OpenAL error: line " + toString(line, 10) + ": " + alGetString(error) + "\n");
}

// ---- music ----

unsigned int SoundManager::loadMusic(const std::string& name)
{
    if (!deviceOpen)
        return 0;
    const std::string path = SOUND_FOLDER + name;
    const auto cached = musicByPath.find(path);
    if (cached != musicByPath.end())
        return cached->second->source;

    FILE* file = std::fopen(resolveDataPath(path).c_str(), "rb");
    if (!file) {
        LOG_ERROR("Could not open " + path + "\n");
        return 0;
    }
    music* track = new music;
    track->file = file;
    const int opened = ov_open(file, &track->stream, nullptr, 0);
    if (opened < 0) {
        // A failed ov_open leaves the file to its caller.
        std::fclose(file);
        delete track;
        LOG_ERROR("Could not open Ogg stream. " + oggErrorString(opened) + "\n");
        return 0;
    }
    // From here on the decoder owns the file: ov_clear closes it.
    if (ov_pcm_total(&track->stream, -1) <= 0) {
        LOG_ERROR("No audio in Ogg stream " + path + "\n");
        ov_clear(&track->stream);
        delete track;
        return 0;
    }
    track->loop = false;
    track->info = ov_info(&track->stream, -1);
    track->comment = ov_comment(&track->stream, -1);
    track->format = track->info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;

    // An error left pending by an earlier call would otherwise fail this load.
    alGetError();
    alGenBuffers(MUSIC_BUFFER_COUNT, track->buffers);
    if (alGetError() != AL_NO_ERROR) {
        LOG_ERROR("Error generating buffers in SoundManager::loadMusic\n");
        ov_clear(&track->stream);
        delete track;
        return 0;
    }
    alGenSources(1, &track->source);
    if (alGetError() != AL_NO_ERROR) {
        LOG_ERROR("Error generating the source in SoundManager::loadMusic\n");
        alDeleteBuffers(MUSIC_BUFFER_COUNT, track->buffers);
        ov_clear(&track->stream);
        delete track;
        return 0;
    }

    // Heard without distance attenuation, wherever the listener stands.
    alSourcefv(track->source, AL_POSITION, ORIGIN);
    alSourcefv(track->source, AL_VELOCITY, ORIGIN);
    alSourcefv(track->source, AL_DIRECTION, ORIGIN);
    alSourcef(track->source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(track->source, AL_SOURCE_RELATIVE, AL_TRUE);

    musicByPath[path] = track;
    musicBySource[track->source] = track;
    return track->source;
}

void SoundManager::playMusic(unsigned int musicId, int volume, bool loop)
{
    if (!deviceOpen)
        return;
    const auto found = musicBySource.find(musicId);
    if (found == musicBySource.end())
        return;
    music* track = found->second;
    track->loop = loop;
    currentMusic = track;
    currentMusicVolume = volume;
    musicStreamEnded = false;

    // Restarts the track cleanly when it was current already.
    stopMusic();
    rewindCurrentMusic();
    // A track that ends within the first buffer plays from that one alone.
    ALsizei filled = 0;
    while (filled < MUSIC_BUFFER_COUNT && streamBuffer(track->buffers[filled]))
        ++filled;
    if (filled == 0)
        return;
    alSourceQueueBuffers(track->source, filled, track->buffers);
    alSourcef(track->source, AL_GAIN, static_cast<float>(volume) * musicVolume / 128.0f);
    alSourcePlay(track->source);
    musicStopped = false;
}

void SoundManager::stopMusic()
{
    if (!deviceOpen || !currentMusic)
        return;
    alSourceStop(currentMusic->source);
    emptyQueue(currentMusic->source);
    musicStopped = true;
}

bool SoundManager::rewindCurrentMusic()
{
    // Exact to the sample, so that a loop's seam sounds as the file has it.
    const int result = ov_pcm_seek(&currentMusic->stream, 0);
    if (result != 0)
        LOG_ERROR(oggErrorString(result) + "\n");
    return result == 0;
}

// Fills the buffer with the next stretch of the current track. At the end of
// the stream a looping track reads on from its start into the same buffer,
// so the queue never breaks at the seam. False when no audio was read: the
// decoder has no more to give (see musicStreamEnded).
bool SoundManager::streamBuffer(unsigned int buffer)
{
    if (musicStreamEnded)
        return false;
    char pcm[MUSIC_BUFFER_BYTES];
    int filled = 0;
    int errorsInARow = 0;
    // Set by a rewind and cleared by the next audio read: a stream that
    // gives nothing from its start is not rewound again and again.
    bool rewound = false;
    while (filled < MUSIC_BUFFER_BYTES) {
        int section = 0;
        // 16-bit signed little-endian samples.
        const long result = ov_read(&currentMusic->stream, pcm + filled, MUSIC_BUFFER_BYTES - filled, 0, 2, 1,
                                    &section);
        if (result > 0) {
            filled += static_cast<int>(result);
            errorsInARow = 0;
            rewound = false;
            continue;
        }
        if (result == 0) {
            if (currentMusic->loop && !rewound && rewindCurrentMusic()) {
                rewound = true;
                continue;
            }
            musicStreamEnded = true;
            break;
        }
        LOG_ERROR(oggErrorString(static_cast<int>(result)) + "\n");
        if (++errorsInARow == MAX_DECODE_ERRORS_IN_A_ROW) {
            LOG_ERROR("Stopping the music after " + toString(MAX_DECODE_ERRORS_IN_A_ROW, 10) +
                      " decoding errors in a row\n");
            musicStreamEnded = true;
            break;
        }
    }
    if (filled == 0)
        return false;
    alBufferData(buffer, currentMusic->format, pcm, filled, static_cast<ALsizei>(currentMusic->info->rate));
    checkALError(__LINE__);
    return true;
}

bool SoundManager::refillAndQueue(unsigned int buffer)
{
    if (!streamBuffer(buffer))
        return false;
    alSourceQueueBuffers(currentMusic->source, 1, &buffer);
    checkALError(__LINE__);
    return true;
}

void SoundManager::updateMusic()
{
    if (!deviceOpen || !currentMusic || musicStopped)
        return;
    const ALuint source = currentMusic->source;

    if (sourceState(source) == AL_STOPPED) {
        // Everything the decoder gave has been heard.
        if (musicStreamEnded) {
            stopMusic();
            return;
        }
        // The queue ran dry without a stop request (a long frame, say):
        // refill the buffers and start again.
        emptyQueue(source);
        int queued = 0;
        for (const ALuint buffer : currentMusic->buffers) {
            if (refillAndQueue(buffer))
                ++queued;
        }
        if (queued > 0)
            alSourcePlay(source);
        else
            stopMusic();
        return;
    }

    ALint processed = 0;
    alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        checkALError(__LINE__);
        // Past the end of the stream the buffer stays off the queue, which
        // plays out what it holds; the source then stops and so does the track.
        refillAndQueue(buffer);
    }
}

unsigned int SoundManager::getCurrentMusic() const
{
    return currentMusic ? currentMusic->source : 0;
}

int SoundManager::getMusicVolume() const
{
    return currentMusic ? currentMusicVolume : 0;
}

bool SoundManager::isMusicLooping() const
{
    return currentMusic && currentMusic->loop;
}

void SoundManager::emptyQueue(unsigned int source)
{
    ALint queued = 0;
    alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
    while (queued-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source, 1, &buffer);
        checkALError(__LINE__);
    }
}

void SoundManager::releaseSource(unsigned int source)
{
    alSourceStop(source);
    emptyQueue(source);
    alDeleteSources(1, &source);
    checkALError(__LINE__);
}

void SoundManager::releaseMusic(music* track)
{
    releaseSource(track->source);
    ov_clear(&track->stream);
    alDeleteBuffers(MUSIC_BUFFER_COUNT, track->buffers);
    checkALError(__LINE__);
}

std::string SoundManager::oggErrorString(int code)
{
    switch (code) {
    case OV_EREAD:
        return "Read from media.";
    case OV_EFAULT:
        return "Internal logic fault (bug or heap/stack corruption.";
    case OV_ENOTVORBIS:
        return "Not Vorbis data.";
    case OV_EBADHEADER:
        return "Invalid Vorbis header.";
    case OV_EVERSION:
        return "Vorbis version mismatch.";
    default:
        return "Unknown Ogg error.";
    }
}

#ifndef KAVREL_SOUND_SOUNDMANAGER_H
#define KAVREL_SOUND_SOUNDMANAGER_H

/*
  SoundManager owns everything audible: the audio device, the WAV effects
  (each file loaded once and kept for the whole run), a pool of sixteen
  sources that play them, the listener, and the Ogg Vorbis music tracks,
  which are decoded while they play.

  Ids are OpenAL names (ALuint): a loaded effect is known by its buffer, its
  sound id; a playing effect by the pooled source that plays it, its
  playing-sound id; a music track by its own source, its music id. 0 means
  none everywhere. Volumes are ints from 0 (silent) to 128 (full).

  Every file name given to the manager is looked up as "Assets\Sounds\" +
  name; that whole path is the key of the caches, and the file is opened
  through resolveDataPath.

  Failures are log lines and a 0 or false result; the game goes on without
  the sound. On a machine with no sound device the manager logs that once,
  and every operation then does nothing: loads and plays return 0, the
  queries return 0 or false.
*/

#include "core/Object.h"

#include <map>
#include <string>

class Entity;

class SoundManager : public Object {
public:
    // The manager, created on first use: opening the device, the source pool
    // and the listener happen then.
    static SoundManager* getInstance();
    // Stops and releases everything, closes the device and clears the
    // instance; the next getInstance opens a new one.
    static void destroyInstance();

    // ---- effects ----

    // The sound id of the WAV file, loading it on the first request for its
    // path. 0, with a log line, when the file cannot be read; nothing is
    // cached then, so a later request tries the file again.
    unsigned int loadSound(const std::string& name);

    // Plays a loaded effect at the world origin (not relative to the
    // listener) with gain volume / 128 x soundVolume, on the first pooled
    // source that is initial or stopped. Returns that source, or 0 for an id
    // or name that was never loaded and, with "Exceeded number of sources",
    // when every pooled source is playing or paused. The by-name form never
    // loads. The last argument is not used.
    unsigned int playSound(unsigned int soundId, int volume, bool loop, int ignored);
    unsigned int playSound(const std::string& name, int volume, bool loop, int ignored);
    // Plays a loaded effect where the entity stands, moving with its
    // velocity, both taken once at the start: the sound does not follow the
    // entity. The gain is volume / 128; the soundVolume setting does not
    // apply. Returns as playSound; a null entity plays nothing, with a log
    // line, and gives 0.
    unsigned int playSoundAt(unsigned int soundId, int volume, bool loop, Entity* entity);
    unsigned int playSoundAt(const std::string& name, int volume, bool loop, Entity* entity);

    // Sets the gain of a source to volume / 128 x soundVolume.
    void setSourceVolume(int volume, unsigned int source);
    // Stops one source, pooled or not.
    void stopSound(unsigned int source);
    // Stops every pooled source that is playing or paused; music is left alone.
    void stopAllSounds();
    // True exactly while the source plays; false for 0, a finished source
    // and any name that is no source.
    bool isPlaying(unsigned int source) const;

    // ---- listener ----

    void setListenerPosition(const float position[3]);
    void setListenerVelocity(const float velocity[3]);
    // at is the direction the listener faces, up its top.
    void setListenerOrientation(const float at[3], const float up[3]);

    // ---- music ----

    // The music id of the Ogg Vorbis track, loading it on the first request
    // for its path. The track's source is heard wherever the listener stands.
    // 0, with a log line, when the file is missing, holds no Vorbis stream
    // or no audio, or OpenAL cannot give it its buffers or source; a failed
    // load keeps nothing, so a later request tries the file again.
    unsigned int loadMusic(const std::string& name);

    // Makes the track current and starts it from the beginning with gain
    // volume x musicVolume / 128, fixed until it is started again (a looping
    // track keeps it from one round to the next). The track that was current
    // before is not stopped: it plays out what it has queued and then falls
    // silent. An unknown id does nothing.
    void playMusic(unsigned int musicId, int volume, bool loop);
    // Stops the current track; it stays current.
    void stopMusic();
    // Refills the current track's buffers from its decoder; called once per
    // pass of the game loop. A looping track runs from its end into its
    // start without a break, as the file's seam has it. Any other track is
    // heard to its last sample and then stops, as by stopMusic. A stream
    // that keeps failing to decode is logged and stops the same way once
    // what it decoded has played.
    void updateMusic();

    // The current track, the volume it was started with and its loop flag,
    // so that the menus can restore it after their own music: 0, 0 and false
    // before the first playMusic.
    unsigned int getCurrentMusic() const;
    int getMusicVolume() const;
    bool isMusicLooping() const;

    // The settings the menus' sliders write, 0 to 1. soundVolume applies to
    // every effect played at the origin from then on; musicVolume to the
    // next track started.
    float soundVolume;
    float musicVolume;

private:
    class sound;
    class music;

    static constexpr int SOURCE_POOL_SIZE = 16;

    SoundManager();
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    void init();
    unsigned int findFreeSource() const;
    unsigned int prepareFreeSource(const sound& effect, float gain, const float position[3],
                                   const float velocity[3], bool loop);
    float effectGain(int volume) const;
    void releaseSound(sound* effect);

    // Seeks the current track's decoder to its first sample; false, with a
    // log line, when the stream cannot seek.
    bool rewindCurrentMusic();
    bool streamBuffer(unsigned int buffer);
    // Refills the buffer and queues it on the current track's source; false,
    // leaving it unqueued, when the decoder had no more audio.
    bool refillAndQueue(unsigned int buffer);
    void emptyQueue(unsigned int source);
    void releaseSource(unsigned int source);
    void releaseMusic(music* track);
    static std::string oggErrorString(int code);

    // Logs "OpenAL error: line <line>: <text>" when an OpenAL error is
    // pending; line is the caller's own source line.
    void checkALError(int line);

    static SoundManager* instance;

    std::map<std::string, sound*> soundsByPath;
    std::map<unsigned int, sound*> soundsByBuffer;
    std::map<std::string, music*> musicByPath;
    std::map<unsigned int, music*> musicBySource;
    // 0 where no source could be made.
    unsigned int sources[SOURCE_POOL_SIZE];
    // True while the music has been stopped by request (also before the
    // first track): no refill and no restart then.
    bool musicStopped;
    music* currentMusic;
    int currentMusicVolume;
    // False when alutInit failed: every operation then does nothing.
    bool deviceOpen;
    // Set when the current track's decoder has no more audio to give: the end
    // of a track that does not loop, or a stream that kept failing to decode.
    // The queue then plays out and the track stops. Cleared by playMusic.
    bool musicStreamEnded;
};

#endif

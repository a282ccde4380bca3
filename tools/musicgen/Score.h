#ifndef KAVREL_TOOLS_SCORE_H
#define KAVREL_TOOLS_SCORE_H

/*
  A piece of music as musicgen reads it from a note list: global settings,
  voices (an instrument with its settings) and the notes each voice plays.

  The note-list format is line based; a word that begins with '#' starts a
  comment running to the end of the line.

    tempo 88            beats per minute
    meter 4             beats per bar
    bars 16             length of the piece in bars; with "loop" also its period
    swing 0.58          where an off-beat eighth falls within its beat (0.5: straight)
    loop                the piece repeats: what still sounds at the end wraps into the start
    ending 4            (pieces that do not loop) seconds that ring on after the last bar
    reverb 0.6 0.4      room size and damping, 0..1
    humanize 0.006 0.1  the most a note is late, in seconds, and the spread of its velocity
    seed 5              seed of every random choice (noise, humanising)
    level 0.8           peak of the finished track, as a fraction of full scale

    voice <name> <instrument> key=value ...
        instruments: banjo guitar bass lead pad kick snare brush hat shaker rim snap crash
        every voice: gain pan(-1..1) reverb(send) octave legato(held length per written length)
                     lowcut highcut peak peakgain peakq (Hz, dB: the voice's tone filters)
        banjo, guitar, bass: bright decay pick release body strum (seconds between a chord's notes)
        lead: vibrato(semitones) rate glide attack release tone      pad: attack release detune(cents)
        drums: decay tune (scale factors of length and pitch)
        A setting the instrument does not have is an error.

    pattern <name> <step>   step in beats: 1, 1/2, 0.25 ...; the tokens of the following
      tokens ...            lines, up to "end", are one step each
    end

    seq <voice> <item> ...  the voice plays its items one after another from bar 1 on:
        name, name+3, name-12*2   a pattern, transposed by semitones, repeated
        _  _*4                    bars of silence
        @9                        go on from the start of bar 9
        Several seq lines for one voice continue where the last one stopped.

  Pattern tokens:
    C4 F#3 Bb2      a note (C4 is middle C); several joined by '+' sound together (E3+G3+B3)
    x X o           a drum hit, normal, accented and soft
    .               nothing
    -               the note before lasts one step longer
    A pitch token may end in '!' (accent) or '?' (soft).
*/

#include <map>
#include <string>
#include <vector>

struct ScoreNote {
    double beat;        // start, in beats from the start of the piece
    double beats;       // written length
    int pitch;          // MIDI key number; -1 for a drum hit
    double velocity;    // 0..1
    int chordIndex;     // position within its chord (for strumming)
};

struct ScoreVoice {
    std::string name;
    std::string instrument;
    std::map<std::string, double> settings;
    std::vector<ScoreNote> notes;

    double setting(const std::string& key, double fallback) const;
    bool isDrum() const;
};

struct Score {
    double tempo = 120.0;
    int meter = 4;
    int bars = 0;
    double swing = 0.5;
    bool loop = false;
    double ending = 3.0;
    double roomSize = 0.5;
    double damping = 0.5;
    double lateness = 0.0;
    double velocitySpread = 0.0;
    unsigned seed = 1;
    double level = 0.8;
    std::vector<ScoreVoice> voices;

    // Seconds from the start of the piece to the given beat, with swing.
    double secondsAt(double beat) const;
    double lengthSeconds() const { return bars * meter * 60.0 / tempo; }
};

// Reads a note list. On an error, returns false with "line N: what" in error.
bool parseScore(const std::string& text, Score& score, std::string& error);

#endif

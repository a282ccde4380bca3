/*
 * Reads the note list in one pass into a Score and maps beats to seconds. Each line loses its
 * comment, is split into words and goes to statement(), or to patternLine() while a pattern is
 * open. Patterns are held as steps without absolute times; a seq copies them into its voice's
 * notes at that voice's cursor. Voices, patterns, meter and bars must therefore come before the
 * seq lines that rely on them. The first error ends the parse and leaves the score partly filled.
 */
#include "Score.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>
#include <sstream>

namespace {

const std::set<std::string> kPitchedInstruments = {"banjo", "guitar", "bass", "lead", "pad"};
const std::set<std::string> kDrumInstruments = {"kick", "snare", "brush", "hat", "shaker", "rim", "snap", "crash"};

const std::set<std::string> kVoiceSettings = {"gain", "pan", "reverb", "octave", "legato", "lowcut",
                                              "highcut", "peak", "peakgain", "peakq"};
const std::set<std::string> kPluckSettings = {"bright", "decay", "pick", "release", "body", "strum"};
const std::set<std::string> kLeadSettings = {"vibrato", "rate", "glide", "attack", "release", "tone"};
const std::set<std::string> kPadSettings = {"attack", "release", "detune"};
const std::set<std::string> kDrumSettings = {"decay", "tune"};

// Whether the instrument has a setting of that name (a misspelt one would
// otherwise be ignored without a word).
bool hasSetting(const std::string& instrument, const std::string& key)
{
    if (kVoiceSettings.count(key))
        return true;
    if (instrument == "lead")
        return kLeadSettings.count(key) != 0;
    if (instrument == "pad")
        return kPadSettings.count(key) != 0;
    if (kDrumInstruments.count(instrument))
        return kDrumSettings.count(key) != 0;
    // Only banjo, guitar and bass get this far, because voice() turns down unknown instruments
    // before it asks about settings.
    return kPluckSettings.count(key) != 0;
}

constexpr double kDefaultVelocity = 0.75;
constexpr double kAccentVelocity = 1.0;
constexpr double kSoftVelocity = 0.4;
// Steps such as 1/3 are not exact in binary, so a voice that fills the piece may end a hair past
// its last beat; this slack keeps seq() from rejecting it.
constexpr double kBeatTolerance = 1e-9;
// C0 to C8: the strings' delay lines stay longer than a few samples.
constexpr int kLowestKey = 12;
// In parsePitch()'s numbering C0 is 12 * (0 + 1) = 12 and C8 is 12 * (8 + 1) = 108. place()
// applies both limits after transposing.
constexpr int kHighestKey = 108;

enum class StepKind { Rest, Tie, Hit, Notes };

struct Step {
    StepKind kind = StepKind::Rest;
    double velocity = kDefaultVelocity;
    std::vector<int> pitches;
};

// step is the length of one step in beats. A step's time is not stored: it follows from its index
// and the cursor at which place() puts the pattern.
struct Pattern {
    double step = 1.0;
    std::vector<Step> steps;
};

std::vector<std::string> splitWords(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    std::string word;
    while (in >> word)
        words.push_back(word);
    return words;
}

// A comment starts with a word that begins with '#' ("F#3" is a note).
std::string withoutComment(const std::string& line)
{
    // The test for position 0 comes first so that line[at - 1] never reaches before the string.
    // The cast is needed because isspace is undefined for negative char values.
    for (std::size_t at = line.find('#'); at != std::string::npos; at = line.find('#', at + 1))
        if (at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1])))
            return line.substr(0, at);
    return line;
}

// The whole of text as one number; the end pointer must be read while the
// string it points into still exists.
bool parsePlainNumber(const std::string& text, double& value)
{
    char* end = nullptr;
    value = std::strtod(text.c_str(), &end);
    // Empty text needs its own test, since strtod then stops at the terminator just as it does
    // after a full number. "12x" fails because the end pointer rests on the x.
    return !text.empty() && !*end;
}

// Takes a plain number or one fraction: "3/4" gives 0.75. "1/2/2" fails, because the text after
// the first slash must itself be a plain number.
bool parseNumber(const std::string& text, double& value)
{
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos)
        return parsePlainNumber(text, value);
    double num = 0.0;
    double den = 0.0;
    if (!parsePlainNumber(text.substr(0, slash), num) || !parsePlainNumber(text.substr(slash + 1), den) || den == 0.0)
        return false;
    value = num / den;
    return true;
}

// A leading sign is accepted, which parseSeqItem() needs for "+3" and "-12". On failure value
// keeps what it held.
bool parseInteger(const std::string& text, int& value)
{
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end)
        return false;
    value = int(parsed);
    return true;
}

// "C4" is key 60; accidentals '#' and 'b'.
bool parsePitch(const std::string& text, int& pitch)
{
    // Semitones are counted from C, where the octave number changes, so A and B are the highest
    // entries. "F#3" gives 5 + 1 = 6 and then 12 * (3 + 1) + 6 = 54; "Cb4" gives 59, the same key
    // as B3.
    static const int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (text.size() < 2 || text[0] < 'A' || text[0] > 'G')
        return false;
    int key = kSemitone[text[0] - 'A'];
    std::size_t at = 1;
    if (text[at] == '#' || text[at] == 'b') {
        key += text[at] == '#' ? 1 : -1;
        ++at;
    }
    int octave = 0;
    if (!parseInteger(text.substr(at), octave))
        return false;
    pitch = 12 * (octave + 1) + key;
    return true;
}

// The token is taken by value because an accent mark is cut off its end. It must not be empty, or
// back() would be undefined; splitWords() yields no empty words.
bool parseStep(std::string token, Step& step)
{
    if (token == ".") {
        step.kind = StepKind::Rest;
        return true;
    }
    if (token == "-") {
        step.kind = StepKind::Tie;
        return true;
    }
    if (token == "x" || token == "X" || token == "o") {
        step.kind = StepKind::Hit;
        step.velocity = token == "X" ? kAccentVelocity : token == "o" ? kSoftVelocity : kDefaultVelocity;
        return true;
    }
    step.kind = StepKind::Notes;
    if (token.back() == '!' || token.back() == '?') {
        step.velocity = token.back() == '!' ? kAccentVelocity : kSoftVelocity;
        token.pop_back();
    }
    std::size_t start = 0;
    // The bound includes the token's size so that "E3+" still examines the empty part after the
    // plus and is rejected by parsePitch().
    while (start <= token.size()) {
        const std::size_t plus = token.find('+', start);
        const std::string part = token.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        int pitch = 0;
        if (!parsePitch(part, pitch))
            return false;
        step.pitches.push_back(pitch);
        if (plus == std::string::npos)
            break;
        start = plus + 1;
    }
    return true;
}

// "name", "name+3", "name-12*2", "_", "_*4".
struct SeqItem {
    std::string name;
    int transpose = 0;
    int repeat = 1;
};

bool parseSeqItem(const std::string& word, SeqItem& item)
{
    std::string rest = word;
    // The suffixes come off from the right: "name-12*2" first gives repeat 2, then transpose -12,
    // and leaves "name". The name ends at the first '+' or '-', so "bass-line" fails when "-line"
    // is read as a number.
    const std::size_t star = rest.find('*');
    if (star != std::string::npos) {
        if (!parseInteger(rest.substr(star + 1), item.repeat) || item.repeat < 1)
            return false;
        rest = rest.substr(0, star);
    }
    const std::size_t sign = rest.find_first_of("+-");
    if (sign != std::string::npos) {
        if (!parseInteger(rest.substr(sign), item.transpose))
            return false;
        rest = rest.substr(0, sign);
    }
    item.name = rest;
    return !rest.empty();
}

// Writes straight into the caller's score and error, which must outlive the parser. The fields
// carry state from line to line: the pattern being read, the finished patterns and where each
// voice stopped.
class Parser {
public:
    Parser(Score& score_, std::string& error_) : score(score_), error(error_) {}

    bool parse(const std::string& text)
    {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Counted before blank and comment lines are skipped, so that messages give the line's
            // place in the text.
            ++lineNumber;
            const std::vector<std::string> words = splitWords(withoutComment(line));
            if (words.empty())
                continue;
            if (!(open ? patternLine(words) : statement(words)))
                return false;
        }
        if (open)
            return fail("pattern '" + openName + "' has no end");
        if (score.bars <= 0)
            return fail("the piece needs a length: bars <count>");
        return true;
    }

private:
    // The constant false result lets callers write "return fail(...)" or "condition || fail(...)"
    // and so pass the error up to parse().
    bool fail(const std::string& what)
    {
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    bool number(const std::vector<std::string>& words, std::size_t at, double& value)
    {
        if (at >= words.size() || !parseNumber(words[at], value))
            return fail("'" + words[0] + "' needs a number");
        return true;
    }

    bool statement(const std::vector<std::string>& words)
    {
        const std::string& key = words[0];
        double value = 0.0;
        // number() stores the value before the range is checked, so a rejected tempo stays in the
        // score while the parse returns false. The other range checks of this form work the same
        // way.
        if (key == "tempo")
            return number(words, 1, score.tempo) && (score.tempo > 0.0 || fail("tempo must be positive"));
        if (key == "meter" || key == "bars") {
            // Earlier seq lines have already turned bars into beats and checked them against the
            // piece's end. With meter 4, "@9" became beat 32; a later change to 3 would leave
            // those notes in the wrong bar.
            if (sequenced)
                return fail("'" + key + "' must come before the first seq");
            if (!number(words, 1, value) || value < 1.0 || value != std::floor(value))
                return fail("'" + key + "' needs a whole number of at least 1");
            (key == "meter" ? score.meter : score.bars) = int(value);
            return true;
        }
        if (key == "swing")
            return number(words, 1, score.swing) &&
                   ((score.swing > 0.0 && score.swing < 1.0) || fail("swing lies between 0 and 1"));
        if (key == "loop") {
            score.loop = true;
            return true;
        }
        if (key == "ending")
            return number(words, 1, score.ending) && (score.ending >= 0.0 || fail("ending cannot be negative"));
        if (key == "reverb")
            return number(words, 1, score.roomSize) && number(words, 2, score.damping) &&
                   ((score.roomSize >= 0.0 && score.roomSize <= 1.0 && score.damping >= 0.0 &&
                     score.damping <= 1.0) ||
                    fail("room size and damping lie between 0 and 1"));
        if (key == "humanize")
            return number(words, 1, score.lateness) && number(words, 2, score.velocitySpread) &&
                   ((score.lateness >= 0.0 && score.velocitySpread >= 0.0) || fail("humanize cannot be negative"));
        if (key == "seed") {
            if (!number(words, 1, value))
                return false;
            score.seed = unsigned(value);
            return true;
        }
        if (key == "level")
            return number(words, 1, score.level) &&
                   ((score.level > 0.0 && score.level < 1.0) || fail("level lies between 0 and 1"));
        if (key == "voice")
            return voice(words);
        if (key == "pattern")
            return beginPattern(words);
        if (key == "seq")
            return seq(words);
        return fail("unknown statement '" + key + "'");
    }

    bool voice(const std::vector<std::string>& words)
    {
        if (words.size() < 3)
            return fail("voice <name> <instrument> key=value ...");
        if (findVoice(words[1]))
            return fail("voice '" + words[1] + "' is declared twice");
        if (!kPitchedInstruments.count(words[2]) && !kDrumInstruments.count(words[2]))
            return fail("unknown instrument '" + words[2] + "'");
        ScoreVoice voice;
        voice.name = words[1];
        voice.instrument = words[2];
        for (std::size_t i = 3; i < words.size(); ++i) {
            const std::size_t equals = words[i].find('=');
            double value = 0.0;
            if (equals == std::string::npos || !parseNumber(words[i].substr(equals + 1), value))
                return fail("voice setting '" + words[i] + "' is not key=number");
            const std::string key = words[i].substr(0, equals);
            if (!hasSetting(voice.instrument, key))
                return fail("a " + voice.instrument + " has no setting '" + key + "'");
            voice.settings[key] = value;
        }
        // The voice is added only once all its settings have been read. Growing the vector can
        // move its elements, so a pointer from findVoice() must not be kept across this call;
        // seq() adds no voices while it holds one.
        score.voices.push_back(voice);
        cursors[voice.name] = 0.0;
        return true;
    }

    bool beginPattern(const std::vector<std::string>& words)
    {
        double step = 0.0;
        if (words.size() != 3 || !parseNumber(words[2], step) || step <= 0.0)
            return fail("pattern <name> <step in beats>");
        if (patterns.count(words[1]))
            return fail("pattern '" + words[1] + "' is defined twice");
        // place() treats "_" as silence before it looks up any pattern, so a pattern of that name
        // could never be played.
        if (words[1] == "_")
            return fail("'_' stands for a silent bar and cannot name a pattern");
        open = true;
        openName = words[1];
        patterns[openName].step = step;
        return true;
    }

    bool patternLine(const std::vector<std::string>& words)
    {
        Pattern& pattern = patterns[openName];
        for (const std::string& word : words) {
            if (word == "end") {
                open = false;
                if (pattern.steps.empty())
                    return fail("pattern '" + openName + "' is empty");
                return true;
            }
            Step step;
            if (!parseStep(word, step))
                return fail("'" + word + "' is not a note, a hit, '.' or '-'");
            if (step.kind == StepKind::Tie && pattern.steps.empty())
                return fail("a pattern cannot start with '-'");
            pattern.steps.push_back(step);
        }
        return true;
    }

    bool seq(const std::vector<std::string>& words)
    {
        if (words.size() < 2)
            return fail("seq <voice> <item> ...");
        ScoreVoice* voice = findVoice(words[1]);
        if (!voice)
            return fail("no voice is called '" + words[1] + "'");
        sequenced = true;
        // A reference, so that place() advances the stored position and the voice's next seq line
        // goes on from there.
        double& cursor = cursors[voice->name];
        for (std::size_t i = 2; i < words.size(); ++i) {
            const std::string& word = words[i];
            if (word[0] == '@') {
                int bar = 0;
                if (!parseInteger(word.substr(1), bar) || bar < 1)
                    return fail("'" + word + "' does not name a bar");
                // Bars count from 1: with meter 4, "@9" sets the cursor to 8 * 4 = 32. Jumping
                // back is allowed and lays new notes over those already placed.
                cursor = double(bar - 1) * score.meter;
                continue;
            }
            SeqItem item;
            if (!parseSeqItem(word, item))
                return fail("'" + word + "' is not a pattern item");
            for (int r = 0; r < item.repeat; ++r)
                if (!place(*voice, item, cursor))
                    return false;
            if (cursor > double(score.bars) * score.meter + kBeatTolerance)
                return fail("voice '" + voice->name + "' plays past the end of the piece at '" + word + "'");
        }
        return true;
    }

    // Copies a pattern into the voice and moves the cursor past it. With step 1/2 and cursor 8,
    // "E3+G3 - . C3" starts E3 and G3 at beat 8, lengthens both to one beat, puts C3 at 9.5 and
    // leaves the cursor at 10.
    bool place(ScoreVoice& voice, const SeqItem& item, double& cursor)
    {
        if (item.name == "_") {
            cursor += score.meter;
            return true;
        }
        const auto found = patterns.find(item.name);
        if (found == patterns.end())
            return fail("no pattern is called '" + item.name + "'");
        const Pattern& pattern = found->second;
        // Notes from this index on are the ones a tie lengthens. Starting at the current end keeps
        // ties from reaching notes of an earlier pattern.
        std::size_t chordStart = voice.notes.size();
        for (std::size_t s = 0; s < pattern.steps.size(); ++s) {
            const Step& step = pattern.steps[s];
            // Computed from the index rather than by repeated adding, so rounding does not build
            // up along the pattern.
            const double beat = cursor + double(s) * pattern.step;
            if (step.kind == StepKind::Tie) {
                for (std::size_t n = chordStart; n < voice.notes.size(); ++n)
                    voice.notes[n].beats += pattern.step;
                continue;
            }
            // Moved before the rest is skipped, so a tie after a rest finds no notes and lengthens
            // nothing.
            chordStart = voice.notes.size();
            if (step.kind == StepKind::Rest)
                continue;
            // Hits belong to drum voices and pitches to the others. Rests and ties have been dealt
            // with above, so a pattern made only of rests suits either kind.
            if ((step.kind == StepKind::Hit) != voice.isDrum())
                return fail(voice.isDrum() ? "drum voice '" + voice.name + "' is given notes in '" + item.name + "'"
                                           : "voice '" + voice.name + "' is given drum hits in '" + item.name + "'");
            if (step.kind == StepKind::Hit) {
                voice.notes.push_back({beat, pattern.step, -1, step.velocity, 0});
                continue;
            }
            for (std::size_t p = 0; p < step.pitches.size(); ++p) {
                const int pitch = step.pitches[p] + item.transpose;
                // Checked after transposing, since a pattern that fits as written may not fit
                // here: B7 is 107, and "+3" takes it to 110.
                if (pitch < kLowestKey || pitch > kHighestKey)
                    return fail("'" + item.name + "' takes a note out of the range C0 to C8");
                // The index follows the written order of the chord, and that order decides which
                // note a strum sounds first.
                voice.notes.push_back({beat, pattern.step, pitch, step.velocity, int(p)});
            }
        }
        cursor += double(pattern.steps.size()) * pattern.step;
        return true;
    }

    ScoreVoice* findVoice(const std::string& name)
    {
        for (ScoreVoice& voice : score.voices)
            if (voice.name == name)
                return &voice;
        return nullptr;
    }

    Score& score;
    std::string& error;
    int lineNumber = 0;
    bool open = false;
    bool sequenced = false;  // a seq has placed notes by bar and meter
    std::string openName;
    std::map<std::string, Pattern> patterns;
    // The next free position of each voice, in beats from the start of the piece.
    std::map<std::string, double> cursors;
};

}  // namespace

double ScoreVoice::setting(const std::string& key, double fallback) const
{
    const auto found = settings.find(key);
    return found == settings.end() ? fallback : found->second;
}

bool ScoreVoice::isDrum() const
{
    return kDrumInstruments.count(instrument) != 0;
}

// Bends each beat so that its midpoint falls at the swing fraction, with a straight line on either
// side. At tempo 120 and swing 0.6, beat 2.5 becomes 2.6 and lands at 1.3 s, and beat 2.75 becomes
// 2.8 and lands at 1.4 s. Whole beats do not move, so lengthSeconds() can leave swing out. A swing
// strictly between 0 and 1 keeps time rising, so a later beat is never given an earlier time.
double Score::secondsAt(double beat) const
{
    const double whole = std::floor(beat);
    const double part = beat - whole;
    const double swung = part < 0.5 ? part / 0.5 * swing : swing + (part - 0.5) / 0.5 * (1.0 - swing);
    return (whole + swung) * 60.0 / tempo;
}

bool parseScore(const std::string& text, Score& score, std::string& error)
{
    Parser parser(score, error);
    return parser.parse(text);
}

/*
 * Compiles a line-based level description into a Level. compileLevelText reads the text once, from
 * top to bottom: ordinary lines are split into words and go to Compiler::statement, while the
 * lines after a map statement go whole to Compiler::mapRow until one reads end. Names and sizes
 * must therefore be given before the lines that use them. A bad word throws a TextError from
 * wherever it is found, and the line loop turns it into a message with the line number.
 */
#include "LevelText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Floor columns from this one on are wooden floors, whose tiles the game
// gives type 5; the ones below are ground, type 1. The game derives the type
// itself; the file carries the same value for whoever reads it.
constexpr int FIRST_WOODEN_FLOOR_COLUMN = 6;

struct LegendEntry {
    int floor = 0;
    int roof = 0;
};

// The defaults describe no wall at all, which is what gap writes to a side.
struct WallStyle {
    int texture = 0;
    float height = 0.0f;
    std::uint8_t active = 0;
    std::uint8_t obstructs = 0;
};

// Thrown inside the compiler only, to unwind from a bad word to the line
// loop; compileLevelText never lets it out.
struct TextError {
    std::string message;
};

[[noreturn]] void fail(const std::string& message)
{
    throw TextError{message};
}

// The words of one line, quotes removed, the comment dropped.
std::vector<std::string> splitWords(const std::string& line)
{
    // A quoted word may be empty and may hold blanks or #. It ends at its closing quote, so "a"b
    // is two words, while a quote in the middle of a bare word is kept as a plain character.
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == '#')
            break;
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        std::string word;
        if (c == '"') {
            const std::size_t close = line.find('"', i + 1);
            if (close == std::string::npos)
                fail("a quoted word is not closed");
            word = line.substr(i + 1, close - i - 1);
            i = close + 1;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '#')
                word.push_back(line[i++]);
        }
        words.push_back(word);
    }
    return words;
}

int toInt(const std::string& word, const char* what)
{
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would be
    // taken for a new one.
    errno = 0;
    const long value = std::strtol(word.c_str(), &end, 10);
    // An empty word needs its own test, since end then points at the closing zero just as it does
    // after a full parse. The limits matter where long is wider than int: 3000000000 parses
    // without an error there but does not fit.
    if (word.empty() || *end != '\0' || errno != 0 || value < -2147483647L - 1 || value > 2147483647L)
        fail(std::string(what) + " \"" + word + "\" is not a whole number");
    return int(value);
}

float toFloat(const std::string& word, const char* what)
{
    char* end = nullptr;
    errno = 0;
    const float value = std::strtof(word.c_str(), &end);
    // strtof accepts the words inf and nan, which isfinite turns away.
    if (word.empty() || *end != '\0' || errno != 0 || !std::isfinite(value))
        fail(std::string(what) + " \"" + word + "\" is not a number");
    return value;
}

// Keeps what must outlast one line: the legend, the styles, the progress of the map and whether
// the size is known. The level belongs to the caller and is changed as lines arrive, so a failure
// leaves it half built. mapDone implies sized, because map is refused before size.
class Compiler {
public:
    explicit Compiler(Level& level) : level(level) {}

    // One statement line, split into words.
    void statement(const std::vector<std::string>& words);
    void mapRow(const std::string& row);
    bool inMap() const { return readingMap; }
    void finish() const;

private:
    void expect(const std::vector<std::string>& words, std::size_t count, const char* form) const;
    void requireSize() const;
    int gridX(const std::string& word) const;
    int gridZ(const std::string& word) const;
    static int side(const std::string& word);
    const WallStyle& style(const std::string& name) const;
    void setWall(int x, int z, int sideIndex, const WallStyle& look);
    void addEntity(const std::vector<std::string>& words, std::size_t first, LevelEntity entity);

    Level& level;
    bool sized = false;
    bool mapDone = false;
    bool readingMap = false;
    int mapRows = 0;
    std::map<char, LegendEntry> legend;
    std::map<std::string, WallStyle> styles;
};

void Compiler::expect(const std::vector<std::string>& words, std::size_t count, const char* form) const
{
    // The count includes the verb, so "size W H" is 3. This check is what makes the fixed indexes
    // into words valid afterwards.
    if (words.size() != count)
        fail(std::string("expected \"") + form + "\"");
}

void Compiler::requireSize() const
{
    // Without a size the grid is 0 by 0 and any coordinate would be reported as outside it; this
    // names the real cause.
    if (!sized)
        fail("the level's size must come first");
}

int Compiler::gridX(const std::string& word) const
{
    const int x = toInt(word, "x");
    if (x < 0 || x >= level.width)
        fail("x " + word + " is outside the grid");
    return x;
}

int Compiler::gridZ(const std::string& word) const
{
    const int z = toInt(word, "z");
    if (z < 0 || z >= level.height)
        fail("z " + word + " is outside the grid");
    return z;
}

int Compiler::side(const std::string& word)
{
    const int value = toInt(word, "side");
    if (value < 0 || value > 3)
        fail("side " + word + " is not 0 to 3");
    return value;
}

const WallStyle& Compiler::style(const std::string& name) const
{
    const auto found = styles.find(name);
    if (found == styles.end())
        fail("no style is called \"" + name + "\"");
    return found->second;
}

// Writes one side of one tile. The facing side of the neighbouring tile is a record of its own and
// stays as it is. A later write to the same side replaces the earlier one, so a gap must follow
// the box or run it opens.
void Compiler::setWall(int x, int z, int sideIndex, const WallStyle& look)
{
    LevelWall& wall = level.tileAt(x, z).walls[sideIndex];
    wall.active = look.active;
    wall.texture = look.texture;
    wall.height = look.height;
    wall.obstructs = look.obstructs;
}

// The caller has already filled in the ids; first is the index of the script name, with x, y, z
// and heading behind it. The last index read is first + 4, which is 6 of 7 words for an entity and
// 7 of 8 for a waypoint.
void Compiler::addEntity(const std::vector<std::string>& words, std::size_t first, LevelEntity entity)
{
    entity.script = words[first];
    // 127 bytes leave room for the closing zero in the 128-byte field; encodeLevel would cut a
    // longer name without a word.
    if (entity.script.empty() || entity.script.size() >= LEVEL_SCRIPT_NAME_BYTES)
        fail("an init script name needs 1 to 127 bytes");
    entity.x = toFloat(words[first + 1], "x");
    entity.y = toFloat(words[first + 2], "y");
    entity.z = toFloat(words[first + 3], "z");
    entity.heading = toFloat(words[first + 4], "heading");
    level.entities.push_back(entity);
}

void Compiler::statement(const std::vector<std::string>& words)
{
    // There is at least one word, since compileLevelText skips lines that have none.
    const std::string& verb = words[0];
    if (verb == "size") {
        expect(words, 3, "size W H");
        if (sized)
            fail("the size is given twice");
        const int width = toInt(words[1], "width");
        const int height = toInt(words[2], "height");
        if (width <= 0 || height <= 0)
            fail("the size must be positive");
        // The assignment below replaces the whole level, so the tile size is carried over;
        // tilesize may thus come before or after size.
        const float tileSize = level.tileSize;
        level = makeLevel(width, height, tileSize);
        sized = true;
    } else if (verb == "tilesize") {
        expect(words, 2, "tilesize S");
        const float size = toFloat(words[1], "tile size");
        if (size <= 0.0f)
            fail("the tile size must be positive");
        level.tileSize = size;
    } else if (verb == "legend") {
        if (words.size() != 4 && words.size() != 6)
            fail("expected \"legend C floor N [roof R]\"");
        // The map character is a single byte; in quotes it may also be # or a blank.
        if (words[1].size() != 1 || words[2] != "floor" || (words.size() == 6 && words[4] != "roof"))
            fail("expected \"legend C floor N [roof R]\"");
        LegendEntry entry;
        entry.floor = toInt(words[3], "floor column");
        if (words.size() == 6)
            entry.roof = toInt(words[5], "roof height");
        // A character given twice takes its last meaning. Rows look it up as they are read, so an
        // entry must come before the map.
        legend[words[1][0]] = entry;
    } else if (verb == "map") {
        expect(words, 1, "map");
        requireSize();
        if (mapDone)
            fail("the map is given twice");
        readingMap = true;
    } else if (verb == "style") {
        expect(words, 5, "style NAME TEX HEIGHT KIND");
        WallStyle look;
        look.texture = toInt(words[2], "texture column");
        look.height = toFloat(words[3], "wall height");
        const std::string& kind = words[4];
        if (kind != "solid" && kind != "drawn" && kind != "blocking")
            fail("a wall is solid, drawn or blocking, not \"" + kind + "\"");
        // As active and obstructs, solid gives 1 and 1, drawn 1 and 0, blocking 0 and 1.
        look.active = kind != "blocking" ? 1 : 0;
        look.obstructs = kind != "drawn" ? 1 : 0;
        // Walls hold copies of their style, so giving a name again changes only the walls set
        // afterwards.
        styles[words[1]] = look;
    } else if (verb == "wall") {
        expect(words, 5, "wall X Z SIDE STYLE");
        requireSize();
        const int x = gridX(words[1]);
        const int z = gridZ(words[2]);
        const int sideIndex = side(words[3]);
        setWall(x, z, sideIndex, style(words[4]));
    } else if (verb == "run") {
        expect(words, 7, "run X0 Z0 X1 Z1 SIDE STYLE");
        requireSize();
        int x0 = gridX(words[1]), z0 = gridZ(words[2]), x1 = gridX(words[3]), z1 = gridZ(words[4]);
        if (x0 != x1 && z0 != z1)
            fail("a run is one row or one column");
        if (x0 > x1)
            std::swap(x0, x1);
        if (z0 > z1)
            std::swap(z0, z1);
        const int sideIndex = side(words[5]);
        const WallStyle& look = style(words[6]);
        // One of the two loops runs just once, since a run is straight. "run 6 5 2 5" is swapped
        // to x from 2 to 6 and sets five tiles.
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z)
                setWall(x, z, sideIndex, look);
    } else if (verb == "box") {
        expect(words, 6, "box X0 Z0 X1 Z1 STYLE");
        requireSize();
        int x0 = gridX(words[1]), z0 = gridZ(words[2]), x1 = gridX(words[3]), z1 = gridZ(words[4]);
        if (x0 > x1)
            std::swap(x0, x1);
        if (z0 > z1)
            std::swap(z0, z1);
        const WallStyle& look = style(words[5]);
        // Only the outward sides of the tiles along the rectangle's rim are set, and both corners
        // are included, so a corner tile gets two sides or more. A box from 1 1 to 3 2 sets 3 + 3
        // sides along x and 2 + 2 along z, 10 in all.
        for (int x = x0; x <= x1; ++x) {
            setWall(x, z0, 0, look);
            setWall(x, z1, 2, look);
        }
        for (int z = z0; z <= z1; ++z) {
            setWall(x0, z, 3, look);
            setWall(x1, z, 1, look);
        }
    } else if (verb == "gap") {
        expect(words, 4, "gap X Z SIDE");
        requireSize();
        const int x = gridX(words[1]);
        const int z = gridZ(words[2]);
        setWall(x, z, side(words[3]), WallStyle());
    } else if (verb == "entity") {
        expect(words, 7, "entity ID SCRIPT X Y Z HEADING");
        LevelEntity entity;
        entity.levelId = toInt(words[1], "level id");
        addEntity(words, 2, entity);
    } else if (verb == "waypoint") {
        expect(words, 8, "waypoint OWNER ORDER SCRIPT X Y Z HEADING");
        LevelEntity entity;
        entity.levelId = toInt(words[1], "owner level id");
        entity.waypointOrder = toInt(words[2], "waypoint order");
        entity.isWaypoint = 1;
        addEntity(words, 3, entity);
    } else {
        fail("unknown statement \"" + verb + "\"");
    }
}

void Compiler::mapRow(const std::string& row)
{
    // Tested before the width, so the word closes the map however wide the level is.
    if (row == "end") {
        if (mapRows != level.height)
            fail("the map has " + std::to_string(mapRows) + " rows, not " + std::to_string(level.height));
        readingMap = false;
        mapDone = true;
        return;
    }
    // Must come before tileAt, whose index would run past the tiles. With a height of 2, the third
    // row finds mapRows at 2 and fails.
    if (mapRows == level.height)
        fail("the map has more than " + std::to_string(level.height) + " rows");
    if (row.size() != std::size_t(level.width))
        fail("a map row needs " + std::to_string(level.width) + " characters");
    for (int x = 0; x < level.width; ++x) {
        const auto found = legend.find(row[std::size_t(x)]);
        if (found == legend.end())
            fail(std::string("the map character '") + row[std::size_t(x)] + "' has no legend");
        // Only floor, roof and type are written, so walls set before the map survive it.
        LevelTile& tile = level.tileAt(x, mapRows);
        tile.floorTexture = found->second.floor;
        tile.roofHeight = found->second.roof;
        tile.type = tile.floorTexture < FIRST_WOODEN_FLOOR_COLUMN ? 1 : 5;
    }
    ++mapRows;
}

void Compiler::finish() const
{
    // An unclosed map also leaves mapDone false, so it is tested first to get its own message. A
    // text without a size cannot have a map and fails at the second test.
    if (readingMap)
        fail("the map has no \"end\"");
    if (!mapDone)
        fail("the level has no map");
}

// A map row with its trailing blanks and carriage return removed.
std::string trimRow(const std::string& line)
{
    // Leading blanks stay, as they count as map characters. A blank line becomes empty and fails
    // the width check, since the width is at least 1.
    const std::size_t last = line.find_last_not_of(" \t\r");
    return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

}  // namespace

bool compileLevelText(const std::string& text, Level& level, std::string& error)
{
    // Built apart from the caller's level, which changes only when the whole text has compiled.
    Level result;
    Compiler compiler(result);
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    try {
        while (std::getline(lines, line)) {
            // Blank and comment lines count too, so the number matches the text. An error from
            // finish carries the number of the last line.
            ++number;
            if (compiler.inMap()) {
                compiler.mapRow(trimRow(line));
                continue;
            }
            const std::vector<std::string> words = splitWords(line);
            if (!words.empty())
                compiler.statement(words);
        }
        compiler.finish();
    } catch (const TextError& problem) {
        error = "line " + std::to_string(number) + ": " + problem.message;
        return false;
    }
    level = std::move(result);
    return true;
}

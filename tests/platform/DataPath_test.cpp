/*
 * Checks how resolveDataPath turns a requested path into one that exists on disk. The fixture
 * writes a small tree and makes its Game folder the working directory, so relative results are
 * read from there. Requests then differ from the disk in separators or letter case, name nothing
 * at all, carry a ../Game/ prefix that leads nowhere, or start from an absolute path. The tests
 * compare the spelling returned, so they rely on a file system that tells upper from lower case.
 */
#include "platform/DataPath.h"

#include "support/TestTree.h"

#include <gtest/gtest.h>

namespace {

// A run tree like the game's: <root>/Game is the working directory and
// <root>/Lua Scripts sits beside it.
class DataPathTest : public testing::Test {
protected:
    DataPathTest()
    {
        tree.write("Game/Assets/World Textures/Floor0.png", "floor");
        tree.write("Game/Assets/Console/ConsoleFont.bmp", "font");
        tree.write("Game/Assets/Sounds/holo loop.wav", "loop");
        tree.write("Lua Scripts/TileTypeAmp.lua", "amp");
        // Entered after the writes, which put the Game folder on disk.
        cwd = std::make_unique<WorkingDirectory>(tree.path("Game"));
    }

    TestTree tree;
    // Declared after tree and so destroyed before it: the WorkingDirectory object ends while the
    // folders still exist.
    std::unique_ptr<WorkingDirectory> cwd;
};

TEST_F(DataPathTest, FindsFilesWhateverTheSeparatorsAndLetterCase)
{
    const struct {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Assets/Console/ConsoleFont.bmp", "Assets/Console/ConsoleFont.bmp"},
        {"Assets\\Console\\Consolefont.bmp", "Assets/Console/ConsoleFont.bmp"},
        {"assets\\world textures\\floor0.PNG", "Assets/World Textures/Floor0.png"},
        {"Assets\\\\Sounds//holo loop.wav", "Assets/Sounds/holo loop.wav"},
        {"..\\Lua Scripts\\tiletypeamp.lua", "../Lua Scripts/TileTypeAmp.lua"},
        {"../Game/Assets/sounds/HOLO LOOP.wav", "../Game/Assets/Sounds/holo loop.wav"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveDataPath(c.asked), c.found) << c.asked;
        // Reading through the result shows that the returned spelling opens a file, not just that
        // it matches the table.
        EXPECT_EQ(readFile(resolveDataPath(c.asked)).empty(), false) << c.asked;
    }
}

TEST_F(DataPathTest, MissingFileGivesTheNormalisedPath)
{
    EXPECT_EQ(resolveDataPath("Assets\\Sounds\\missing.wav"), "Assets/Sounds/missing.wav");
    // Here even the first folder is missing, and the rest of the path is still normalised.
    EXPECT_EQ(resolveDataPath("nowhere\\at\\all.png"), "nowhere/at/all.png");
}

TEST_F(DataPathTest, GamePrefixFallsBackToTheWorkingDirectory)
{
    // Run from a working directory that is not named Game: the prefix
    // "../Game/" names nothing, so the rest is looked up here.
    TestTree other;
    other.write("Play/Assets/beam.png", "beam");
    WorkingDirectory play(other.path("Play"));
    EXPECT_EQ(resolveDataPath("../Game/assets/BEAM.png"), "Assets/beam.png");
    // When the lookup without the prefix fails as well, the prefix stays in the result.
    EXPECT_EQ(resolveDataPath("../Game/Assets/none.png"), "../Game/Assets/none.png");
}

TEST_F(DataPathTest, AbsolutePathsAreWalkedToo)
{
    const std::string asked = tree.path("game/assets/CONSOLE/consolefont.BMP");
    EXPECT_EQ(resolveDataPath(asked), tree.path("Game/Assets/Console/ConsoleFont.bmp"));
}

TEST_F(DataPathTest, ExactNameWinsOverOtherCases)
{
    tree.write("Game/Assets/beam.png", "lower");
    tree.write("Game/Assets/BEAM.png", "upper");
    EXPECT_EQ(resolveDataPath("Assets/BEAM.png"), "Assets/BEAM.png");
    EXPECT_EQ(resolveDataPath("Assets/beam.png"), "Assets/beam.png");
    // Neither spelling asked: the first in byte order, every time.
    EXPECT_EQ(resolveDataPath("Assets/Beam.png"), "Assets/BEAM.png");
}

}  // namespace

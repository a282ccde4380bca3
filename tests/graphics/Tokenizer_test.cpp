/*
 * Checks a tokenizer that scans a writable character buffer in place, and the file reader that can
 * supply such a buffer. The scan's position and current token live outside the callers:
 * beginTokenizing starts a scan, nextToken moves it on, and copyToken reads the current token, so
 * the calls must come in that order. The helpers wrap this sequence and return strings that the
 * cases can compare.
 */
#include "graphics/Tokenizer.h"

#include "core/MemManager.h"
#include "support/TestTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every token of text, cut at the given delimiters (null for the default).
std::vector<std::string> tokensOf(std::string text, const char* delimiters)
{
    // The by-value parameter gives the scan its own writable copy, which outlives the loop below.
    beginTokenizing(&text[0], delimiters);
    std::vector<std::string> tokens;
    char token[TOKEN_MAX_CHARS + 1];
    while (nextToken()) {
        copyToken(token, sizeof token);
        tokens.push_back(token);
    }
    return tokens;
}

std::string currentToken()
{
    char token[TOKEN_MAX_CHARS + 1];
    copyToken(token, sizeof token);
    return token;
}

TEST(TokenizerTest, CutsAtTheDelimitersAndBlanksCommentsUpToTheLineBreak)
{
    struct Case {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // With only line breaks as delimiters, blanks stay in tokens, so the seven characters of "//
    // note" come back as seven spaces.
    const Case cases[] = {
        {"  a\tbb \r\n ccc  ", nullptr, {"a", "bb", "ccc"}},
        {"one line\n\n\r\nnext  line\r", "\n\r", {"one line", "next  line"}},
        {"VERTEX // the positions\nv0 1 2 3", nullptr, {"VERTEX", "v0", "1", "2", "3"}},
        {"// note\r\nNORMAL", "\n\r", {"       ", "NORMAL"}},
        {"a//b c\nd", nullptr, {"a", "d"}},
        {" \t \n", nullptr, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokensOf(c.text, c.delimiters), c.tokens) << c.text;
}

TEST(TokenizerTest, PastTheLastTokenTheLastOneStaysCurrent)
{
    std::string text = "ltm3: 4 5";
    beginTokenizing(&text[0], nullptr);
    ASSERT_TRUE(nextToken());
    ASSERT_TRUE(nextToken());
    ASSERT_TRUE(nextToken());
    EXPECT_EQ(currentToken(), "5");
    EXPECT_FALSE(nextToken());
    EXPECT_FALSE(nextToken());
    EXPECT_EQ(currentToken(), "5");
}

TEST(TokenizerTest, LongTokensKeepTheirFirstCharactersAndCopyTokenHonoursItsSize)
{
    // The characters beyond the limit are dropped, not returned as a further token: the next one
    // is "tail".
    std::string text = std::string(2000, 'x') + " tail";
    beginTokenizing(&text[0], nullptr);
    ASSERT_TRUE(nextToken());
    char big[TOKEN_MAX_CHARS + 1];
    EXPECT_EQ(copyToken(big, sizeof big), TOKEN_MAX_CHARS);
    EXPECT_EQ(std::string(big), std::string(TOKEN_MAX_CHARS, 'x'));

    struct Case {
        int size;
        int copied;
        std::string contents;
    };
    const Case cases[] = {{4, 3, "xxx"}, {1, 0, ""}, {0, 0, "#"}, {-5, 0, "#"}};
    for (const Case& c : cases) {
        char small[8] = "#######";
        EXPECT_EQ(copyToken(small, c.size), c.copied) << c.size;
        EXPECT_EQ(std::string(small).substr(0, c.contents.size()), c.contents) << c.size;
        // Size 4 takes three characters and a terminator at index 3, so index 4 must still hold
        // '#'; sizes 0 and -5 must leave index 0 alone.
        const int firstUntouched = c.size > 0 ? c.size : 0;
        EXPECT_EQ(small[firstUntouched], '#') << "wrote past the size " << c.size;
    }
    ASSERT_TRUE(nextToken());
    EXPECT_EQ(currentToken(), "tail");
}

TEST(TokenizerTest, ReadsWholeFilesAndRefusesWhatIsNoFile)
{
    const TestTree tree;
    // The explicit length 18 keeps the null byte and "two", which a plain literal would lose.
    const std::string contents("line one\r\nline\0two", 18);
    const std::string file = tree.write("Models/Box.rtg", contents);
    char* text = readWholeFile((tree.root() + "/models\\box.rtg").c_str());
    ASSERT_NE(text, nullptr);
    // Compares 19 bytes: the 18 of the file and the terminator added after them.
    EXPECT_EQ(std::string(text, contents.size() + 1), contents + '\0');
    memFree(text);

    EXPECT_EQ(readWholeFile(tree.path("missing.rtg").c_str()), nullptr);
    EXPECT_EQ(readWholeFile(tree.root().c_str()), nullptr);
}

}  // namespace

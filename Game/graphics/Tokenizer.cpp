#include "graphics/Tokenizer.h"

#include "core/MemManager.h"
#include "platform/DataPath.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const DEFAULT_DELIMITERS = " \t\n\r";

// The one tokenizing in progress.
struct TokenizerState {
    std::string delimiters = DEFAULT_DELIMITERS;
    // Start of the next token, or null when none is left.
    const char* next = nullptr;
    char current[TOKEN_MAX_CHARS + 1] = {0};
    int currentLength = 0;
};

TokenizerState state;

bool isDelimiter(char c)
{
    return c != '\0' && state.delimiters.find(c) != std::string::npos;
}

// The first character at or after p that is not a delimiter, or null at the
// end of the text.
const char* skipDelimiters(const char* p)
{
    while (isDelimiter(*p))
        ++p;
    return *p ? p : nullptr;
}

void blankComments(char* text)
{
    for (char* p = std::strstr(text, "//"); p; p = std::strstr(p, "//"))
        for (; *p && *p != '\n' && *p != '\r'; ++p)
            *p = ' ';
}

// The length of the open file, or -1 when it has none that fits one chunk
// with its closing 0 byte (a folder reports a huge one).
long fileLength(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long length = std::ftell(file);
    if (length < 0 || static_cast<unsigned long>(length) >= UINT32_MAX)
        return -1;
    return std::fseek(file, 0, SEEK_SET) == 0 ? length : -1;
}

}  // namespace

char* readWholeFile(const char* path)
{
    std::FILE* file = std::fopen(resolveDataPath(path).c_str(), "rb");
    if (!file)
        return nullptr;
    char* text = nullptr;
    const long length = fileLength(file);
    if (length >= 0) {
        text = static_cast<char*>(memAlloc(static_cast<std::uint32_t>(length) + 1));
        if (text && std::fread(text, 1, length, file) != static_cast<std::size_t>(length)) {
            memFree(text);
            text = nullptr;
        }
        if (text)
            text[length] = '\0';
    }
    std::fclose(file);
    return text;
}

void beginTokenizing(char* text, const char* delimiters)
{
    blankComments(text);
    state.delimiters = delimiters ? delimiters : DEFAULT_DELIMITERS;
    state.next = skipDelimiters(text);
}

bool nextToken()
{
    if (!state.next)
        return false;
    const char* end = state.next;
    while (*end && !isDelimiter(*end))
        ++end;
    const long length = end - state.next;
    state.currentLength = length < TOKEN_MAX_CHARS ? static_cast<int>(length) : TOKEN_MAX_CHARS;
    std::memcpy(state.current, state.next, state.currentLength);
    state.current[state.currentLength] = '\0';
    state.next = skipDelimiters(end);
    return true;
}

int copyToken(char* dst, int size)
{
    if (size < 1)
        return 0;
    const int length = state.currentLength < size - 1 ? state.currentLength : size - 1;
    std::memcpy(dst, state.current, length);
    dst[length] = '\0';
    return length;
}

#ifndef KAVREL_GRAPHICS_TOKENIZER_H
#define KAVREL_GRAPHICS_TOKENIZER_H

/*
  The text tokenizer of the model reader: a whole file read into one buffer,
  then cut into tokens at a set of delimiter characters, one token at a time.
  The functions share one state (the text, the delimiters, the current token
  and where the next one starts), so only one text is tokenized at a time; the
  reader cuts a file into lines first and then tokenizes each line on its own.

  Comments: beginTokenizing blanks every "//" and the rest of its line up to,
  not including, the line break, so a comment after other content on a line
  never joins the next line to it.

  Reading past the last token keeps the last one current: nextToken reports
  false and leaves it unchanged, and a reader that asks for a field missing at
  the end of a line gets the line's last token again.
*/

// The longest token kept, in characters; a longer token keeps its first
// TOKEN_MAX_CHARS and drops the rest. copyToken's buffer needs one byte more.
constexpr int TOKEN_MAX_CHARS = 1023;

// The whole file at path (resolved as every data file is), with a 0 byte
// appended, in a buffer of the guarded allocator that the caller frees with
// memFree. Null when the file cannot be opened or read whole (a folder, a read
// error, a file too large for one chunk).
char* readWholeFile(const char* path);

// Starts tokenizing text, which must stay alive and unchanged (but for the
// comments this blanks in place) until the next beginTokenizing. delimiters
// null means blank, tab, line feed and carriage return. The first token is
// found but not made current.
void beginTokenizing(char* text, const char* delimiters);

// Makes the next token current; false, with the current token unchanged, when
// there is none.
bool nextToken();

// Copies the current token into dst, at most size - 1 characters and a 0, and
// returns the number of characters copied. Nothing is written when size is
// below 1.
int copyToken(char* dst, int size);

#endif

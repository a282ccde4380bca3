#ifndef KAVREL_TESTS_FUZZ_FUZZSUPPORT_H
#define KAVREL_TESTS_FUZZ_FUZZSUPPORT_H

// What every fuzz harness shares: the game's run layout in a temporary
// folder that lasts for the whole fuzzing process (<tmp>/Game as the working
// directory with Assets/ in it, <tmp>/Lua Scripts beside it), and a quiet
// log, since a log line per refused input would cost more than the input.

#include <cstddef>
#include <cstdint>
#include <string>

// Makes the run layout on the first call and changes into its Game folder;
// later calls only return the layout's root.
const std::string& fuzzRunTree();

// Writes the bytes to the file at path relative to the layout's root, making
// its folders, and returns its full path.
std::string writeRunFile(const std::string& relative, const std::uint8_t* data, std::size_t size);
std::string writeRunFile(const std::string& relative, const std::string& text);

// Sends standard output, where the game logs, to /dev/null. libFuzzer
// reports on standard error, which stays.
void muteGameLog();

#endif

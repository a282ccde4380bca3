#ifndef KAVREL_CORE_LOG_H
#define KAVREL_CORE_LOG_H

/*
  The program's log lines. Every line goes to standard output as
  "<tag> [<file>:<line>]\t<message>", where file is the bare name of the
  source file that logs and line its line number. Messages carry their own
  line break, as the callers write them.
*/

#include <string>

// Writes one log line and flushes it, so that the line survives an exit(1)
// that follows it and shows up in order with the other output of the process.
void logLine(const char* tag, const char* file, int line, const std::string& message);

// The file name without its folders: "Game/core/Timer.cpp" gives "Timer.cpp".
const char* sourceBaseName(const char* path);

#define LOG_ERROR(message) logLine("<ERROR>", sourceBaseName(__FILE__), __LINE__, (message))
#define LOG_WARNING(message) logLine("<WARNING>", sourceBaseName(__FILE__), __LINE__, (message))

#endif

#ifndef KAVREL_TESTS_CORE_HEAPLIMIT_H
#define KAVREL_TESTS_CORE_HEAPLIMIT_H

// Caps this process's address space a little above what it already uses, so
// that a large allocation fails as on an exhausted heap. Meant for the child
// of a death test only: the cap cannot be lifted again.

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

inline bool limitHeapToCurrentPlus(unsigned long long extraBytes)
{
    unsigned long long pages = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm)
        return false;
    const bool read = std::fscanf(statm, "%llu", &pages) == 1;
    std::fclose(statm);
    if (!read)
        return false;
    rlimit limit{};
    limit.rlim_cur = pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + extraBytes;
    limit.rlim_max = limit.rlim_cur;
    return setrlimit(RLIMIT_AS, &limit) == 0;
}

#endif

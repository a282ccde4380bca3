#ifndef KAVREL_TESTS_SUPPORT_LIBRARYFUNCTION_H
#define KAVREL_TESTS_SUPPORT_LIBRARYFUNCTION_H

// A test executable that defines a library's function itself, to watch the
// calls made to it, hands each call on to the library's own definition,
// found here by name past the executable's.

#include <dlfcn.h>

template <typename F>
F libraryFunction(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

#endif

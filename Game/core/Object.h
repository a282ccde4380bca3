#ifndef KAVREL_CORE_OBJECT_H
#define KAVREL_CORE_OBJECT_H

/*
  Object is the root of nearly every class of the program. It gives each of
  them a virtual destructor and routes their heap allocations through the
  guarded allocator (core/MemManager.h), so that overruns and bad frees are
  reported when the object is deleted.
*/

#include <cstddef>

class Object {
public:
    Object() = default;
    virtual ~Object();

    // Both allocation forms return null, with the "Out of memory." line, when
    // the heap is exhausted or the request does not fit a chunk's 32-bit size;
    // the new-expression then yields null and runs no constructor.
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* p);

    // Arrays of objects are created with their count given twice, as the
    // placement argument and as the array length: new (n) T[n]. The count is
    // kept in the first word of the chunk, where the compiler's own array
    // cookie lives.
    static void* operator new[](std::size_t numBytes, std::size_t numObjects) noexcept;
    static void operator delete[](void* p);
    // Matches the array form above; runs only if a constructor inside such a
    // new-expression throws, which nothing in the program does. It reports
    // and frees nothing.
    static void operator delete[](void* p, std::size_t numObjects);
};

#endif

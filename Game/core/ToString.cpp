#include "core/ToString.h"

#include "core/Log.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace {

// Large enough for every result: a 64-bit value in octal takes 22 digits, and
// "%.24g" at most 31 characters (sign, 24 digits, point, "e-308").
constexpr int BUFFER_BYTES = 32;

// The digits of a bit pattern in radix 10, 16 or 8.
std::string formatUnsigned(unsigned long long value, int radix)
{
    char buffer[BUFFER_BYTES];
    switch (radix) {
    case 10:
        std::snprintf(buffer, sizeof buffer, "%llu", value);
        return buffer;
    case 16:
        std::snprintf(buffer, sizeof buffer, "%llx", value);
        return buffer;
    case 8:
        std::snprintf(buffer, sizeof buffer, "%llo", value);
        return buffer;
    default:
        LOG_ERROR("toString: unsupported radix " + toString(radix, 10) + ".\n");
        return std::string();
    }
}

// pattern is the value's bits at its converted width, shown in radix 16 and 8.
std::string formatSigned(long long value, unsigned long long pattern, int radix)
{
    if (radix != 10)
        return formatUnsigned(pattern, radix);
    char buffer[BUFFER_BYTES];
    std::snprintf(buffer, sizeof buffer, "%lld", value);
    return buffer;
}

}  // namespace

std::string toString(long value, int radix)
{
    return formatSigned(value, static_cast<unsigned long>(value), radix);
}

std::string toString(int value, int radix)
{
    return formatSigned(value, static_cast<unsigned int>(value), radix);
}

std::string toString(short value, int radix)
{
    return toString(static_cast<int>(value), radix);
}

std::string toString(unsigned long value, int radix)
{
    return formatUnsigned(value, radix);
}

std::string toString(unsigned int value, int radix)
{
    return formatUnsigned(value, radix);
}

std::string toString(unsigned short value, int radix)
{
    return formatUnsigned(value, radix);
}

std::string toString(double value)
{
    char buffer[BUFFER_BYTES];
    std::snprintf(buffer, sizeof buffer, "%.24g", value);
    return buffer;
}

std::string toString(long double value)
{
    return toString(static_cast<double>(value));
}

std::string toString(float value)
{
    return toString(static_cast<double>(value));
}

std::string toString(const void* pointer)
{
    char buffer[BUFFER_BYTES];
    std::snprintf(buffer, sizeof buffer, "0x%08" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
    return buffer;
}

std::string toString(bool value)
{
    return value ? "true" : "false";
}

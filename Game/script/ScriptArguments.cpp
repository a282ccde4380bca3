/*
 * Reads the arguments of a running Lua C function, giving defaults in place of errors. The readers
 * ask isPassed before they touch the stack, and whole numbers go on to toWholeNumber for the range
 * check. Read before pushing anything, since the count and the negative positions are measured
 * from the top.
 */
#include "script/ScriptArguments.h"

#include <climits>
#include <cmath>

int argumentCount(lua_State* L)
{
    return lua_gettop(L);
}

bool isPassed(lua_State* L, int position)
{
    const int passed = argumentCount(L);
    // With 2 arguments passed, 1, 2, -1 and -2 are in range; 3, -3 and 0 are not.
    return position > 0 ? position <= passed : position < 0 && -position <= passed;
}

double numberArgument(lua_State* L, int position)
{
    return isPassed(L, position) ? lua_tonumber(L, position) : 0.0;
}

float floatArgument(lua_State* L, int position)
{
    return float(numberArgument(L, position));
}

std::optional<int> wholeArgument(lua_State* L, int position)
{
    return toWholeNumber(numberArgument(L, position));
}

std::optional<int> toWholeNumber(double number)
{
    // Also false for NaN; the bounds are those of int, which a double holds
    // exactly.
    const double value = std::trunc(number);
    if (!(value >= double(INT_MIN) && value <= double(INT_MAX)))
        return std::nullopt;
    return int(value);
}

bool truthArgument(lua_State* L, int position)
{
    return isPassed(L, position) && lua_toboolean(L, position) != 0;
}

const char* textArgument(lua_State* L, int position)
{
    return isPassed(L, position) ? lua_tostring(L, position) : nullptr;
}

int trailingEntityIdPosition(lua_State* L, int ownArguments)
{
    // With one argument of its own, f(x) gives 0 and f(x, id) gives -1.
    return argumentCount(L) > ownArguments ? -1 : 0;
}

int leadingEntityIdPosition(lua_State* L)
{
    return argumentCount(L) == 2 ? -2 : 0;
}

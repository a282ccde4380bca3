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

int wholeArgument(lua_State* L, int position)
{
    return toWholeNumber(numberArgument(L, position));
}

int toWholeNumber(double number)
{
    const double value = std::trunc(number);
    if (std::isnan(value))
        return 0;
    if (value <= double(INT_MIN))
        return INT_MIN;
    if (value >= double(INT_MAX))
        return INT_MAX;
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
    return argumentCount(L) > ownArguments ? -1 : 0;
}

int leadingEntityIdPosition(lua_State* L)
{
    return argumentCount(L) == 2 ? -2 : 0;
}

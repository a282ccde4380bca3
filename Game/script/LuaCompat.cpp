#include "script/LuaCompat.h"

#include "platform/DataPath.h"
#include "script/ScriptTimeLimit.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Replaces the string argument at index with the path it resolves to.
void resolveArgument(lua_State* L, int index)
{
    // Anything but a string passes untouched, so dofile without a name still reads standard input
    // and a table still gets the library's own error.
    if (lua_type(L, index) != LUA_TSTRING)
        return;
    const std::string resolved = resolveDataPath(lua_tostring(L, index));
    lua_pushstring(L, resolved.c_str());
    lua_replace(L, index);
}

// A closure over a library function whose first argument names a file: the
// name is resolved, then the original runs with the same arguments.
int callWithResolvedPath(lua_State* L)
{
    resolveArgument(L, 1);
    // The upvalue is the original function. Placed beneath the arguments it gives the layout
    // lua_call expects: for (name, mode) the stack becomes function, name, mode, and the top less
    // one is 2 arguments.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    // The call consumed function and arguments, so whatever is left is a result; the nil and
    // message of a failed io.open pass on whole.
    return lua_gettop(L);
}

// table[name] = a resolving wrapper of the function table[name].
void wrapWithResolvedPath(lua_State* L, int table, const char* name)
{
    // The table index must be absolute or a pseudo-index: a relative one would mean another slot
    // once the function is pushed.
    lua_getfield(L, table, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    // The closure takes the function off the stack as its upvalue, which keeps the original alive
    // after its field is overwritten.
    lua_pushcclosure(L, callWithResolvedPath, 1);
    lua_setfield(L, table, name);
}

void openWithCall(lua_State* L, lua_CFunction opener, const char* name)
{
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 0);
}

int openBase(lua_State* L)
{
    openWithCall(L, luaopen_base, "");
    openWithCall(L, luaopen_package, LUA_LOADLIBNAME);
    wrapWithResolvedPath(L, LUA_GLOBALSINDEX, "dofile");
    wrapWithResolvedPath(L, LUA_GLOBALSINDEX, "loadfile");
    return 0;
}

int openIo(lua_State* L)
{
    openWithCall(L, luaopen_io, LUA_IOLIBNAME);
    openWithCall(L, luaopen_os, LUA_OSLIBNAME);
    lua_getglobal(L, LUA_IOLIBNAME);
    wrapWithResolvedPath(L, lua_gettop(L), "open");
    lua_pop(L, 1);
    return 0;
}

int openString(lua_State* L)
{
    openWithCall(L, luaopen_string, LUA_STRLIBNAME);
    return 0;
}

int openMath(lua_State* L)
{
    openWithCall(L, luaopen_math, LUA_MATHLIBNAME);
    return 0;
}

int openTable(lua_State* L)
{
    openWithCall(L, luaopen_table, LUA_TABLIBNAME);
    return 0;
}

int openDebug(lua_State* L)
{
    openWithCall(L, luaopen_debug, LUA_DBLIBNAME);
    return 0;
}

lua_CFunction openerOf(LuaLibrary library)
{
    switch (library) {
    case LuaLibrary::String: return openString;
    case LuaLibrary::Base: return openBase;
    case LuaLibrary::Io: return openIo;
    case LuaLibrary::Math: return openMath;
    case LuaLibrary::Table: return openTable;
    case LuaLibrary::Debug: return openDebug;
    }
    return openBase;
}

// What stands for an error value that is not text: error({}) raises a table.
const char* const ERROR_NOT_TEXT = "(error object is not a string)";

// Writes the error value on top of the stack to standard error as one line,
// notText in place of a value that is not text, and pops it.
void printErrorLine(lua_State* L, const char* notText)
{
    const char* message = lua_tostring(L, -1);
    std::fprintf(stderr, "%s\n", message ? message : notText);
    lua_pop(L, 1);
}

// 5.0's report of a failed chunk: the message goes to the script's _ALERT
// function when there is one, else to standard error. Pops the message.
void reportFailure(lua_State* L)
{
    lua_getglobal(L, "_ALERT");
    if (lua_isfunction(L, -1)) {
        lua_insert(L, -2);
        if (protectedCallWithTimeLimit(L, 1, 0, 0) != 0)
            printErrorLine(L, "(error in _ALERT)");
        return;
    }
    lua_pop(L, 1);
    printErrorLine(L, ERROR_NOT_TEXT);
}

int runLoadedChunk(lua_State* L, int status, int base)
{
    if (status == 0)
        status = protectedCallWithTimeLimit(L, 0, LUA_MULTRET, 0);
    if (status != 0)
        reportFailure(L);
    lua_settop(L, base);
    return status;
}

}  // namespace

void openLuaLibrary(lua_State* L, LuaLibrary library)
{
    if (lua_cpcall(L, openerOf(library), nullptr) != 0)
        printErrorLine(L, ERROR_NOT_TEXT);
}

int lua_dofile(lua_State* L, const char* filename)
{
    const int base = lua_gettop(L);
    const std::string path = resolveDataPath(filename);
    return runLoadedChunk(L, luaL_loadfile(L, path.c_str()), base);
}

int lua_dostring(lua_State* L, const char* chunk)
{
    const int base = lua_gettop(L);
    return runLoadedChunk(L, luaL_loadbuffer(L, chunk, std::strlen(chunk), chunk), base);
}

#ifndef KAVREL_SCRIPT_LUACOMPAT_H
#define KAVREL_SCRIPT_LUACOMPAT_H

/*
  The game's scripts were written against Lua 5.0; this machine has Lua 5.1.
  This adapter gives the program the few 5.0 calls it uses, with 5.0's
  behaviour:
  - the standard libraries open as 5.0 opened them (io brings os with it,
    base brings require, which honours LUA_PATH);
  - lua_dofile and lua_dostring run a chunk and report a failure through the
    script's global _ALERT function when it has one, else as one line on
    standard error, leaving the stack as they found it; both the chunk and
    _ALERT run under the time limit of script/ScriptTimeLimit.h;
  - every file that a script opens by name (dofile, loadfile, io.open) is
    found through resolveDataPath, like the program's own files.
  Status codes are 5.1's: compare with 0 and the LUA_ERR constants only.
*/

#include <lua.hpp>

enum class LuaLibrary { String, Base, Io, Math, Table, Debug };

// Opens one standard library on L. Safe on a fresh state: the 5.1 openers
// need a calling environment, so they run through lua_cpcall.
void openLuaLibrary(lua_State* L, LuaLibrary library);

// Runs the file (found through resolveDataPath) as a chunk; 0 on success.
int lua_dofile(lua_State* L, const char* filename);

// Runs the text as a chunk named after itself; 0 on success.
int lua_dostring(lua_State* L, const char* chunk);

#endif

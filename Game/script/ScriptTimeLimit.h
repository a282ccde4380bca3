#ifndef KAVREL_SCRIPT_SCRIPTTIMELIMIT_H
#define KAVREL_SCRIPT_SCRIPTTIMELIMIT_H

/*
  The guard against a runaway script. Every call that the game makes into
  Lua (a console line, an init script, the tile amplification script, the
  level-end hook, an entity's update function, the scripts' _ALERT) is a
  protected call through protectedCallWithTimeLimit. A count hook looks at a
  wall clock every ten thousand instructions (or at the count of a hook set
  before, see below). Its first look starts the call's time, so a call that
  ends sooner, as nearly every one does, never reads the clock; once the
  call has run on for longer than SCRIPT_TIME_LIMIT_SECONDS, the hook raises
  an ordinary Lua error ("<where>: script stopped: it ran for more than 10
  seconds"). The call fails as it fails on any other error: its caller logs
  the error as it logs the rest, and the game goes on.

  - A call made while another runs (doscript running a file from a console
    line) shares the outer call's deadline, so a script cannot renew its
    time by running another.
  - A script that catches the stop (pcall) and runs on is stopped again at
    its next instruction, until the error leaves the call. The error handler
    of the call runs as it would for any error (Lua runs no hook inside a
    handler of an error that a hook raised).
  - Lua keeps one hook per state. A hook that was set before the call (a
    fuzzer's instruction budget) keeps working during it, with its own count
    and events, and is in place again when the call returns.
  - The game has one Lua state; a call into another state made while a call
    runs is not timed.
*/

#include <lua.hpp>

// How long one call into Lua may run on before it is taken to be stuck. The
// game's own calls end within milliseconds, most of them before the first
// look at the clock; a long one that finishes (an init script of a big
// level loading its models and textures, in the sanitizer build on a loaded
// machine) stays far below this, and a stuck console line keeps the player
// waiting no longer than this.
constexpr int SCRIPT_TIME_LIMIT_SECONDS = 10;

// lua_pcall (arguments, results and error handler as there) under the time
// limit. Returns lua_pcall's status: a stopped script fails like one that
// raised the stop itself.
int protectedCallWithTimeLimit(lua_State* L, int argumentCount, int resultCount, int errorHandler);

// Milliseconds of a wall clock; only differences are used.
using ScriptClock = double (*)();
// The clock that the limit is measured on: a steady clock, unless a test
// gives its own; null gives the steady clock back.
void setScriptClock(ScriptClock clock);

#endif

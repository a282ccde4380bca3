#ifndef KAVREL_SCRIPT_SCRIPTARGUMENTS_H
#define KAVREL_SCRIPT_SCRIPTARGUMENTS_H

/*
  How the game's script functions read their arguments.

  A script function names each argument by its stack position: a negative
  position counts from the top (-1 is the last argument passed), a positive
  one from the bottom (1 is the first). A call with more arguments than the
  function reads thus hands the last ones to the negative positions.

  Every reader is bounded by the number of arguments the call passed: a
  position beyond them reads as nil, whatever lies below the function's own
  stack frame. (Lua 5.1 resolves a negative index past the frame's bottom
  into the caller's own slots, its locals and the called function itself;
  nothing here ever reads them.) So an argument that was not passed reads as
  0, as no text and as false.

  Numbers follow lua_tonumber: text that converts reads as its number,
  anything else as 0. None of the readers can raise a Lua error.
*/

#include <lua.hpp>

#include <optional>

// The number of arguments the running call passed.
int argumentCount(lua_State* L);

// Whether the call passed an argument at the position (never for 0).
bool isPassed(lua_State* L, int position);

// The argument as a number; 0 when it was not passed or is not a number nor
// text that converts to one.
double numberArgument(lua_State* L, int position);

// The number narrowed to single precision, as every value that is not a
// whole number is taken.
float floatArgument(lua_State* L, int position);

// The number cut toward zero (3.9 gives 3, -0.5 gives 0), as ids, tile
// types, counts and frames are taken; an argument that is not a number reads
// as 0. Empty for NaN, an infinity or a number whose cut lies beyond the
// range of int: no such number names anything, and converting it would not
// be defined.
std::optional<int> wholeArgument(lua_State* L, int position);
// The same cut for a number a function found elsewhere (in a table).
std::optional<int> toWholeNumber(double value);

// The argument by Lua's own truth: false only for nil and false, so the
// number 0 is true. An argument not passed is false.
bool truthArgument(lua_State* L, int position);

// The argument as text (a number arrives as its text, converted in its
// slot); null when it was not passed or is neither text nor a number. The
// text lives as long as the argument, that is until the function returns.
const char* textArgument(lua_State* L, int position);

// Where the entity a call acts on is named, as a position for the readers;
// 0 means the current entity.
// The optional trailing id: at -1 when the call passed more arguments than
// the function's own count, else the current entity.
int trailingEntityIdPosition(lua_State* L, int ownArguments);
// The leading id of c_EntitySetUpdateFunction (id, name): at -2 only when
// the call passed exactly two arguments, else the current entity.
int leadingEntityIdPosition(lua_State* L);

#endif

#ifndef KAVREL_GAME_GLOBALSTATE_H
#define KAVREL_GAME_GLOBALSTATE_H

/*
  The process-wide Lua state and developer console. Game::init creates both;
  until then, and for the whole run when the console font is missing, they
  are null. Every console operation of the console library does nothing on a
  null console.
*/

#include <SDL.h>
#include <SDL_console/SDL_console.h>

struct lua_State;

extern lua_State* luaState;
extern ConsoleInformation* console;

#endif

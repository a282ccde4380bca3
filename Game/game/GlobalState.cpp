/*
 * Defines the two shared pointers, both null before start-up fills them.
 */
#include "game/GlobalState.h"

lua_State* luaState = nullptr;
ConsoleInformation* console = nullptr;

#include "script/ScriptTimeLimit.h"

#include <chrono>
#include <optional>

namespace {

// Instructions between two looks at the clock when no earlier hook sets the
// count. Nearly every call ends before the first look and never reads the
// clock, which would cost about as much as a short update function; a
// runaway loop is still seen within a fraction of a millisecond of its
// deadline.
constexpr int INSTRUCTIONS_PER_CHECK = 10000;
constexpr double MILLISECONDS_PER_SECOND = 1000.0;

double steadyMilliseconds()
{
    using Milliseconds = std::chrono::duration<double, std::milli>;
    return Milliseconds(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The running call: the outermost protectedCallWithTimeLimit, on state (null
// while none runs), and the hook that was set on the state before it.
struct RunningCall {
    lua_State* state = nullptr;
    // The clock at the hook's first look, which starts the call's time.
    std::optional<double> startMs;
    // The script has been told to stop; it still runs only if it caught that.
    bool stopping = false;
    lua_Hook earlierHook = nullptr;
    int earlierMask = 0;
    int earlierCount = 0;
};

RunningCall running;
ScriptClock timeLimitClock = steadyMilliseconds;

// The mask bit of a hook event; a tail return is a return.
int maskOf(int event)
{
    return event == LUA_HOOKTAILRET ? LUA_MASKRET : 1 << event;
}

// Raises the stop where the script is. Nothing here has a destructor, since
// lua_error leaves the function by a long jump.
void raiseStop(lua_State* L)
{
    luaL_where(L, 0);
    lua_pushfstring(L, "script stopped: it ran for more than %d seconds", SCRIPT_TIME_LIMIT_SECONDS);
    lua_concat(L, 2);
    lua_error(L);
}

void timeLimitHook(lua_State* L, lua_Debug* event)
{
    // A coroutine made during a call keeps the hook after it; outside a
    // call the hook has nothing to time.
    if (!running.state)
        return;
    if (event->event == LUA_HOOKCOUNT) {
        if (running.stopping) {
            // The script caught the stop and ran on: from now on every
            // instruction stops it.
            lua_sethook(L, timeLimitHook, lua_gethookmask(L), 1);
            raiseStop(L);
        }
        const double now = timeLimitClock();
        if (!running.startMs) {
            running.startMs = now;
        } else if (now - *running.startMs > SCRIPT_TIME_LIMIT_SECONDS * MILLISECONDS_PER_SECOND) {
            running.stopping = true;
            raiseStop(L);
        }
    }
    if (running.earlierHook && (running.earlierMask & maskOf(event->event)))
        running.earlierHook(L, event);
}

void startTiming(lua_State* L)
{
    running.state = L;
    running.earlierHook = lua_gethook(L);
    running.earlierMask = running.earlierHook ? lua_gethookmask(L) : 0;
    running.earlierCount = lua_gethookcount(L);
    const int count = (running.earlierMask & LUA_MASKCOUNT) ? running.earlierCount : INSTRUCTIONS_PER_CHECK;
    lua_sethook(L, timeLimitHook, running.earlierMask | LUA_MASKCOUNT, count);
}

// Puts the earlier hook back, unless the script set a hook of its own.
void stopTiming(lua_State* L)
{
    if (lua_gethook(L) == timeLimitHook)
        lua_sethook(L, running.earlierHook, running.earlierMask, running.earlierCount);
    running = RunningCall();
}

}  // namespace

int protectedCallWithTimeLimit(lua_State* L, int argumentCount, int resultCount, int errorHandler)
{
    if (running.state)
        return lua_pcall(L, argumentCount, resultCount, errorHandler);
    startTiming(L);
    const int status = lua_pcall(L, argumentCount, resultCount, errorHandler);
    stopTiming(L);
    return status;
}

void setScriptClock(ScriptClock newClock)
{
    timeLimitClock = newClock ? newClock : steadyMilliseconds;
}

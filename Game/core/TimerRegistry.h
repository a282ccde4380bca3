#ifndef KAVREL_CORE_TIMERREGISTRY_H
#define KAVREL_CORE_TIMERREGISTRY_H

/*
  Named timers for the Lua scripts, one namespace per entity id, so that a
  script can create a timer for its entity and read it back on later frames.
  Keys order by entity id, then by the name's bytes; names are case-sensitive
  and the id need not belong to a live entity. Timers are never removed one
  by one: they live until the registry is destroyed at shutdown, so the
  pointers handed out stay valid until then.
*/

#include "core/Object.h"
#include "core/Timer.h"

#include <map>
#include <string>
#include <utility>

class TimerRegistry : public Object {
public:
    // The registry, created on first use.
    static TimerRegistry* getInstance();
    // Deletes the registry with all its timers; the next getInstance starts
    // an empty one.
    static void destroyInstance();

    // The timer stored under (entityId, name), started now when the key is
    // new. An existing timer is returned as it stands, not restarted.
    Timer* createTimer(int entityId, const std::string& name);

    // The timer stored under (entityId, name), or null when there is none.
    Timer* getTimer(int entityId, const std::string& name);

private:
    TimerRegistry() = default;
    ~TimerRegistry() override = default;

    static TimerRegistry* instance;

    std::map<std::pair<int, std::string>, Timer> timers;
};

#endif

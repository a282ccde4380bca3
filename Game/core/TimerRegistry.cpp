/*
 * Keeps timers in one map behind a lazily created instance. createTimer may insert, while getTimer
 * only searches, so a miss adds no entry.
 */
#include "core/TimerRegistry.h"

TimerRegistry* TimerRegistry::instance = nullptr;

TimerRegistry* TimerRegistry::getInstance()
{
    if (!instance)
        instance = new TimerRegistry;
    return instance;
}

void TimerRegistry::destroyInstance()
{
    delete instance;
    // Without this reset, getInstance would return the deleted registry.
    instance = nullptr;
}

Timer* TimerRegistry::createTimer(int entityId, const std::string& name)
{
    // try_emplace constructs, and so starts, a timer only for a new key.
    return &timers.try_emplace(std::make_pair(entityId, name)).first->second;
}

Timer* TimerRegistry::getTimer(int entityId, const std::string& name)
{
    const auto found = timers.find(std::make_pair(entityId, name));
    return found == timers.end() ? nullptr : &found->second;
}

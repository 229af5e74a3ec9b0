/*
 * Keeps one handler for the whole process, created empty on first use, and calls it directly; an
 * event that finds it empty is logged and dropped, not queued.
 */
#include "game/economy/RewardServiceHook.h"

#include <string>

#include "engine/log/Log.h"

RewardServiceHook::Handler& RewardServiceHook::Current() {
    static Handler handler;
    return handler;
}

void RewardServiceHook::SetHandler(Handler handler) {
    Current() = std::move(handler);
}

void RewardServiceHook::Trigger(std::string_view eventName) {
    if (const Handler& handler = Current()) {
        handler(eventName);
        return;
    }
    engine::log::Warning("sdk",
                         "reward-service event \"" + std::string(eventName) + "\" not delivered: no service");
}

#pragma once
// How the economy reports a game moment ("offlineReward_appear") to the reward service. The
// service layer sits above the economy, so it installs its trigger here at start-up; until one is
// installed, an event is logged on channel "sdk" as not delivered.

#include <functional>
#include <string_view>

class RewardServiceHook {
  public:
    using Handler = std::function<void(std::string_view eventName)>;

    // Replaces the trigger; an empty handler removes it.
    static void SetHandler(Handler handler);
    static void Trigger(std::string_view eventName);

  private:
    static Handler& Current();
};

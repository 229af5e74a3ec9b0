#pragma once
// The game's own face of the reward service. It keeps the last user record and task list read from
// the plug-in, decides whether a redemption task's conditions are met, and sends game moments to
// the service with a snapshot of the player's progress. The service's answer becomes an
// advertisement (KivaSDK.showAds), a reward offer (the RewardCollect window), the caller's
// callback, or the reward events GetLevelUpBonus, CollectOffline and GetFlyBonus with a
// multiplier of 3 (rewarded) or 1.
//
// A callback given to KivaSDKTrigger always receives a ShowAdReturn or null; the reward is earned
// only when it is not null and its code is 0. All state is static and is not saved. Game thread.
//
// One player action (or one moment of the economy) gets one reward offer at most: the events the
// layer sends by itself while it handles an answer ("rebatePopup", "countryLevelUp_finish") belong
// to the same action, and a further offer in answer to one of them is dropped with a warning, so a
// service that answers each "rebatePopup" with a new offer cannot stack windows without end.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/sdk/GameSDKRecords.h"
#include "game/sdk/KivaRecords.h"
#include "game/window/WindowMgr.h"

class GameSDK {
  public:
    using IntersFailCallback = std::function<void(const Kiva::TriggerReturn&)>;

    // Where the service layer's two visible effects go; an empty member means the window manager
    // (ShowFloatTip, OpenWindow<RewardCollect> with the offer id and price).
    struct View {
        std::function<void(std::string_view tip)> showFloatTip;
        std::function<void(const std::string& offerId, int price)> openRewardCollect;
    };

    static constexpr std::string_view AD_LOADING_TIP = "Advertisement loading";

    // Last user record read; null until the first read and after a read that returned nothing.
    inline static std::optional<UserInfo> user;
    // Last task list read; null likewise. Tasks without a task id are left out.
    inline static std::optional<std::vector<TaskItem>> tasks;

    static void UpdateUserInfo();
    static void UpdateTasks();
    static bool CanRedeem(const TaskItem& task);

    // Sends one game moment to the service and handles its answer. `extra` (a JSON object, or
    // null) adds members to the progress snapshot, replacing equal keys in place.
    static void KivaSDKTrigger(std::string_view eventName, Kiva::ShowAdCallback callback = {},
                               const nlohmann::ordered_json& extra = nullptr,
                               IntersFailCallback intersFailCb = {});
    static void ProcessEventReturn(std::string_view eventName, bool succ);

    // The progress values sent with every event, in their order: currentCountry, countryLevel,
    // skill1Level..skill3Level, device1Level..device4Level, unlockMapNum.
    static nlohmann::ordered_json ProgressSnapshot();

    static void SetView(View view);
    // Routes the economy's reward-service moments (RewardServiceHook) to KivaSDKTrigger.
    static void InstallRewardServiceHook();
    // Forgets the user record and the task list (tests).
    static void Reset();

  private:
    // What one action's answers have offered so far; shared by the events sent in its name.
    struct Action {
        bool offered = false;
    };
    // The action whose answer is being handled, made current for the events sent meanwhile.
    class CurrentAction {
      public:
        explicit CurrentAction(std::shared_ptr<Action> action)
            : m_previous(std::exchange(s_action, action)) {}
        ~CurrentAction() { s_action = std::move(m_previous); }
        CurrentAction(const CurrentAction&) = delete;
        CurrentAction& operator=(const CurrentAction&) = delete;

      private:
        std::shared_ptr<Action> m_previous;
    };

    static void OnTriggerReturn(const std::string& eventName, const Kiva::ShowAdCallback& callback,
                                const IntersFailCallback& intersFailCb, const std::shared_ptr<Action>& action,
                                const std::optional<Kiva::TriggerReturn>& ret);
    static void ShowFloatTip(std::string_view tip);
    static void OpenRewardCollect(const std::string& offerId, int price);

    inline static View s_view;
    inline static std::shared_ptr<Action> s_action;  // null outside the handling of an answer
};

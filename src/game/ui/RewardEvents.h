#pragma once
// How the panels and bonus windows talk to the reward service: report a game moment, report one
// whose advertisement outcome the caller handles, report one whose failed interstitial the caller
// handles, play a given advertisement, ask whether the reward-points entrance is on, and refresh
// the user record. The calls go to a backend; the default one forwards to the game's reward
// service layer, and tests install a scripted one.
//
// An outcome callback receives the advertisement's code, or nothing when the service gave no
// result; only code 0 counts as watched.

#include <functional>
#include <optional>
#include <string_view>

class RewardEvents {
  public:
    using AdResult = std::function<void(std::optional<int> code)>;
    using Failure = std::function<void()>;

    struct Backend {
        std::function<void(std::string_view eventName, AdResult onResult, Failure onInterstitialFail)>
            trigger;
        std::function<void(std::string_view adId, AdResult onResult)> showAds;
        std::function<bool()> showPPEntrance;
        std::function<void()> updateUserInfo;
    };

    // A moment with no outcome handled here.
    static void Trigger(std::string_view eventName);
    // A moment whose advertisement outcome goes to onResult.
    static void TriggerWithResult(std::string_view eventName, AdResult onResult);
    // A moment whose failed interstitial calls onInterstitialFail.
    static void TriggerWithFailure(std::string_view eventName, Failure onInterstitialFail);
    static void ShowAds(std::string_view adId, AdResult onResult);
    static bool ShowPPEntrance();
    static void UpdateUserInfo();

    // Replaces the backend; an empty one restores the default.
    static void SetBackend(Backend backend);

  private:
    static Backend& Current();
};

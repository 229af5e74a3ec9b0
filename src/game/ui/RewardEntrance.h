#pragma once
// What the main screen's reward-service entrance reads from the reward service: whether the
// service started and wants its entrance shown, the player's balance and whether any known
// redemption task can be redeemed now. By default the answers come from the game's reward service
// layer (KivaSDK, GameSDK); tests install scripted ones. Without the service component in the
// scene the entrance stays hidden.

#include <cstdint>
#include <functional>
#include <optional>

struct RewardEntranceSource {
    // The service reported a successful start (its showPPEntrance flag).
    std::function<bool()> showPPEntrance;
    // Re-reads the player's record from the service (GameSDK.UpdateUserInfo).
    std::function<void()> updateUserInfo;
    // The player's balance in cents; empty while there is no user record yet.
    std::function<std::optional<std::int64_t>()> rewardAmount;
    // Some task of the last task list read passes the redemption conditions (an empty or
    // never-read list: false).
    std::function<bool()> anyTaskRedeemable;
};

class RewardEntrance {
  public:
    // Replaces the source; parts left empty answer from the reward service layer.
    static void Install(RewardEntranceSource source);
    static bool ShowPPEntrance();
    static void UpdateUserInfo();
    static std::optional<std::int64_t> RewardAmount();
    static bool AnyTaskRedeemable();

  private:
    static RewardEntranceSource& Current();
};

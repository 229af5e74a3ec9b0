/*
 * Answers the entrance's questions through a replaceable set of functions. DefaultSource reads
 * KivaSDK and GameSDK, Current keeps the active set, and Install swaps it after filling the gaps.
 * The public methods look the set up on each call, so a new source takes effect from the next
 * question on.
 */
#include "game/ui/RewardEntrance.h"

#include <utility>

#include "game/sdk/GameSDK.h"
#include "game/sdk/KivaSDK.h"

namespace {

// The game's reward service layer: the bridge component's start flag, GameSDK's user record and
// task list with its redemption conditions.
RewardEntranceSource DefaultSource() {
    RewardEntranceSource source;
    source.showPPEntrance = [] {
        // Without a KivaSDK the answer is false, which keeps the entrance hidden.
        const Kiva::KivaSDK* sdk = Kiva::KivaSDK::Instance();
        return sdk != nullptr && sdk->showPPEntrance();
    };
    source.updateUserInfo = [] { GameSDK::UpdateUserInfo(); };
    source.rewardAmount = []() -> std::optional<std::int64_t> {
        // An empty result tells "no record yet" apart from a real balance of 0.
        if (!GameSDK::user) return std::nullopt;
        return GameSDK::user->rewardAmount;
    };
    source.anyTaskRedeemable = [] {
        if (!GameSDK::tasks) return false;
        for (const TaskItem& task : *GameSDK::tasks) {
            // Stops at the first task that passes, so the conditions of later tasks are not
            // evaluated.
            if (GameSDK::CanRedeem(task)) return true;
        }
        return false;
    };
    return source;
}

}  // namespace

RewardEntranceSource& RewardEntrance::Current() {
    // Created on first use and kept for the rest of the program; Install assigns into it.
    static RewardEntranceSource source = DefaultSource();
    return source;
}

void RewardEntrance::Install(RewardEntranceSource source) {
    // Empty parts are taken from new defaults, so nothing from a previously installed source
    // carries over.
    RewardEntranceSource fallback = DefaultSource();
    if (!source.showPPEntrance) source.showPPEntrance = std::move(fallback.showPPEntrance);
    if (!source.updateUserInfo) source.updateUserInfo = std::move(fallback.updateUserInfo);
    if (!source.rewardAmount) source.rewardAmount = std::move(fallback.rewardAmount);
    if (!source.anyTaskRedeemable) source.anyTaskRedeemable = std::move(fallback.anyTaskRedeemable);
    Current() = std::move(source);
}

bool RewardEntrance::ShowPPEntrance() {
    const RewardEntranceSource& source = Current();
    // Install leaves no part empty, so this test is a second guard: an empty function would read
    // as false here instead of throwing when called.
    return source.showPPEntrance && source.showPPEntrance();
}

void RewardEntrance::UpdateUserInfo() {
    const RewardEntranceSource& source = Current();
    if (source.updateUserInfo) source.updateUserInfo();
}

std::optional<std::int64_t> RewardEntrance::RewardAmount() {
    const RewardEntranceSource& source = Current();
    // An empty part gives the same answer as a missing user record.
    return source.rewardAmount ? source.rewardAmount() : std::nullopt;
}

bool RewardEntrance::AnyTaskRedeemable() {
    const RewardEntranceSource& source = Current();
    return source.anyTaskRedeemable && source.anyTaskRedeemable();
}

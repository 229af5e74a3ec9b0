#include "game/ui/RewardEntrance.h"

#include <utility>

RewardEntranceSource& RewardEntrance::Current() {
    static RewardEntranceSource source;
    return source;
}

void RewardEntrance::Install(RewardEntranceSource source) {
    Current() = std::move(source);
}

bool RewardEntrance::ShowPPEntrance() {
    const RewardEntranceSource& source = Current();
    return source.showPPEntrance && source.showPPEntrance();
}

void RewardEntrance::UpdateUserInfo() {
    const RewardEntranceSource& source = Current();
    if (source.updateUserInfo) source.updateUserInfo();
}

std::optional<std::int64_t> RewardEntrance::RewardAmount() {
    const RewardEntranceSource& source = Current();
    return source.rewardAmount ? source.rewardAmount() : std::nullopt;
}

bool RewardEntrance::AnyTaskRedeemable() {
    const RewardEntranceSource& source = Current();
    return source.anyTaskRedeemable && source.anyTaskRedeemable();
}

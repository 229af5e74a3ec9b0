/*
 * Shows an offered amount and, on collecting, trades it for an advertisement. OnPreOpenWithParams
 * stores the advertisement id that OnBtnCollectClick later passes to RewardEvents, and the outcome
 * comes back through a callback that may refresh the user record. InitCtrl must run first, since
 * it finds the text and attaches the clicks.
 */
#include "game/ui/RewardCollect.h"

#include <charconv>

#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Send.h"
#include "game/core/Util.h"
#include "game/ui/RewardEvents.h"

std::string RewardCollect::FormatAmount(int cents) {
    char buffer[64];
    const double dollars = static_cast<double>(cents) / 100.0;
    // to_chars writes no terminating zero, so the string is built up to result.ptr. A double's
    // shortest form fits well inside 64 characters; 500 cents becomes 5.0 and reads "5$".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, dollars);
    return std::string(buffer, result.ptr) + "$";
}

void RewardCollect::InitCtrl() {
    btnClosed = Util::GetChildControl<engine::Button>(&GetNode(), "imgBg/btnClose");
    btnCollect = Util::GetChildControl<engine::Button>(&GetNode(), "imgBg/btnCollect");
    txtAmount = Util::GetChildControl<engine::Text>(&GetNode(), "imgBg/txtAmount");
    if (btnClosed != nullptr) btnClosed->OnClick().AddListener([this] { OnBtnCloseClick(); }, this);
    if (btnCollect != nullptr) btnCollect->OnClick().AddListener([this] { OnBtnCollectClick(); }, this);
}

void RewardCollect::OnPreOpenWithParams(const Payload& parms) {
    // A reply without the two values offers nothing to collect but still shows the window.
    adId = parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string();
    // A missing or wrongly typed amount counts as 0 and is shown as "0$".
    const int cents = parms.Is<int>(1) ? parms.Get<int>(1) : 0;
    if (!parms.Is<std::string>(0) || !parms.Is<int>(1))
        engine::log::Warning("ui", "RewardCollect: opened without [advertisement id, amount]");
    if (txtAmount != nullptr) txtAmount->SetText(FormatAmount(cents));
}

void RewardCollect::OnBtnCloseClick() {
    CloseWindow();
}

void RewardCollect::OnBtnCollectClick() {
    // A click that arrives while hasOpen is false starts no advertisement.
    if (!hasOpen) return;
    CloseWindow();
    // The callback captures nothing, so it does not depend on this window still existing when the
    // answer arrives.
    RewardEvents::ShowAds(adId, [](std::optional<int> code) {
        if (!code || *code != 0) return;
        // The refresh is requested before the two messages tell listeners to update.
        RewardEvents::UpdateUserInfo();
        Send::SendMsg(SendType::UpdateUserInfo);
        Send::SendMsg(SendType::UpdateExchangeView);
    });
}

/*
 * Collects an e-mail account and consent to the terms, then asks the redeem service to send a code
 * or to exchange a task's reward. Both requests go through CheckedAccount first and run inside
 * LoadingCall, whose entry must be finished when the reply comes. The reply handlers capture
 * copies of the account and task and never the window, so a late reply does not touch a window
 * that is gone. Listeners are added before each open and removed before each close.
 */
#include "game/ui/PPConfirm.h"

#include <memory>

#include "engine/bridge/EmailAddress.h"
#include "engine/bridge/LogMask.h"
#include "engine/log/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/core/Send.h"
#include "game/ui/RedeemService.h"
#include "game/ui/RedeemText.h"
#include "game/window/WindowControls.h"

namespace {

constexpr std::string_view kNoAccount = "please input your email address";
constexpr std::string_view kNoTerms = "Please read the term.";
constexpr std::string_view kNoNetwork = "Please check your network.";
constexpr std::string_view kBadAddress = "Incorrect email address.";
constexpr std::string_view kBadCode = "Incorrect Verification code.";

}  // namespace

void PPConfirm::InitCtrl() {
    engine::Node& root = GetNode();
    inAccount = FindControl<engine::InputField>(root, "imgBg/inAccount");
    inVerification = FindControl<engine::InputField>(root, "imgBg/inVerification");
    toggle = FindControl<engine::Toggle>(root, "imgBg/toggle");
    btnLabel = FindControl<engine::Button>(root, "imgBg/toggle/spTog/btnLabel");
    btnSend = FindControl<engine::Button>(root, "imgBg/btnSend");
    btnConfirm = FindControl<engine::Button>(root, "imgBg/btnConfirm");
    btnClose = FindControl<engine::Button>(root, "imgBg/btnClose");
    if (inVerification != nullptr) inVerification->SetTextWithoutNotify("");
    if (toggle != nullptr) toggle->SetIsOnWithoutNotify(false);
    // The toggle starts off, so confirm starts unusable too; Update takes over once the window is
    // open.
    if (btnConfirm != nullptr) btnConfirm->SetInteractable(false);
}

void PPConfirm::OnPreOpenWithParams(const Payload& parms) {
    // A missing or differently typed parameter gives an empty id, so the id of an earlier opening
    // never lingers.
    taskId = parms.Is<std::string>(0) ? parms.Get<std::string>(0) : std::string();
}

void PPConfirm::OnPreOpen() {
    if (btnSend != nullptr) btnSend->OnClick().AddListener([this] { OnClickSend(); }, this);
    if (btnConfirm != nullptr) btnConfirm->OnClick().AddListener([this] { OnClickConfirm(); }, this);
    if (btnClose != nullptr) btnClose->OnClick().AddListener([this] { CloseWindow(); }, this);
    if (btnLabel != nullptr) btnLabel->OnClick().AddListener([] { RedeemService::OpenTermsPage(); }, this);
}

void PPConfirm::OnPreClose() {
    // Removal goes by owner, here this window, so that reopening does not leave a button with two
    // listeners and one press sending two requests.
    for (engine::Button* button : {btnSend, btnConfirm, btnClose, btnLabel})
        if (button != nullptr) button->OnClick().RemoveListeners(this);
}

void PPConfirm::Update() {
    // The toggle is polled rather than listened to. If it is missing, confirm stays unusable,
    // because consent cannot be given.
    if (hasOpen && btnConfirm != nullptr) btnConfirm->SetInteractable(toggle != nullptr && toggle->IsOn());
}

// An empty result means that the player has already been told why, so callers just return without
// a tip of their own.
std::string PPConfirm::CheckedAccount() const {
    const std::string account = RedeemText::TrimAccount(inAccount != nullptr ? inAccount->GetText() : "");
    if (account.empty()) {
        WindowMgr::Instance().ShowFloatTip(kNoAccount);
        return {};
    }
    if (!engine::IsValidEmailAddress(account)) {
        engine::log::Info("sdk", "PPConfirm: the account typed is not an e-mail address; nothing sent");
        WindowMgr::Instance().ShowFloatTip(kBadAddress);
        return {};
    }
    return account;
}

void PPConfirm::OnClickSend() {
    const std::string account = CheckedAccount();
    if (account.empty()) return;
    // The log gets the masked address, never the account itself.
    engine::log::Info("sdk", "PPConfirm: verification code requested for " + engine::MaskEmail(account));
    WindowMgr::Instance().LoadingCall(
        [account](std::shared_ptr<LoadingCallEnt> ent) {
            RedeemService::SendCaptcha(account,
                                       [ent, account](const std::optional<Kiva::CaptchaReturn>& reply) {
                                           // The wait ends first and on both outcomes, so that the
                                           // tip or message does not appear under the overlay.
                                           ent->Finish();
                                           // Only whether a reply came counts; its code is not looked at.
                                           if (!reply) {
                                               WindowMgr::Instance().ShowFloatTip(kNoNetwork);
                                               return;
                                           }
                                           WindowMgr::Instance().ShowConfirm(CaptchaSentMessage(account));
                                       });
        },
        LOADING_MAX_TIME, LOADING_DELAY);
}

void PPConfirm::OnClickConfirm() {
    // The checks run in a fixed order: empty account, terms, then address format. With "abc" typed
    // and the toggle off, the player sees the terms tip; once the toggle is on, the address tip.
    const std::string typed = RedeemText::TrimAccount(inAccount != nullptr ? inAccount->GetText() : "");
    if (typed.empty()) {
        WindowMgr::Instance().ShowFloatTip(kNoAccount);
        return;
    }
    // Tested again although Update disables the button, since OnClickConfirm is public and does
    // not depend on the button's state.
    if (toggle == nullptr || !toggle->IsOn()) {
        WindowMgr::Instance().ShowFloatTip(kNoTerms);
        return;
    }
    const std::string account = CheckedAccount();
    if (account.empty()) return;
    engine::log::Info("sdk",
                      "PPConfirm: redemption of task " + taskId + " for " + engine::MaskEmail(account));
    // A local copy lets the handlers below capture the id without capturing the window, whose
    // taskId may change with the next opening.
    const std::string task = taskId;
    WindowMgr::Instance().LoadingCall(
        [account, task](std::shared_ptr<LoadingCallEnt> ent) {
            RedeemService::Exchange(account, task, [ent](int code) {
                ent->Finish();
                // Only code 0 closes the window. After any other code it stays open with its
                // input, so the player can correct it and try again.
                if (code == 0) {
                    RedeemService::UpdateUserInfo();
                    RedeemService::UpdateTasks();  // closes PPRedeem
                    // Sent after both reads are requested, because the list redraws from what the
                    // service holds.
                    Send::SendMsg(SendType::UpdateExchangeView);
                    WindowMgr::Instance().CloseWindow<PPConfirm>();
                    return;
                }
                // An empty tip means stay silent: code 402 ends the wait and shows nothing.
                const std::string tip = ExchangeTip(code);
                if (!tip.empty()) WindowMgr::Instance().ShowFloatTip(tip);
            });
        },
        LOADING_MAX_TIME, LOADING_DELAY);
}

std::string PPConfirm::CaptchaSentMessage(const std::string& account) {
    // No-break spaces (U+00A0) everywhere but between "to" and "your"; the colon is full-width.
    return "Verification\u00a0code\u00a0has\u00a0been\u00a0sent\u00a0to your\u00a0email\uff1a\n"
           "\u201c<color=red>" +
           account + "</color>\u201d";
}

// Maps a reply code to its text. For example, 403 gives the address tip and 404 the code tip,
// while a code not listed, such as 500, falls back to the network tip.
std::string PPConfirm::ExchangeTip(int code) {
    switch (code) {
        case 0:
        case 402:
            return {};
        case 403:
            return std::string(kBadAddress);
        case 404:
            return std::string(kBadCode);
        default:
            return std::string(kNoNetwork);
    }
}

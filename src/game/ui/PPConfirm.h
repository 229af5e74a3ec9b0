#pragma once
// The redemption request for one task: the player's e-mail account, a verification code field,
// the terms toggle (its label opens the terms page), "send code" and "confirm". The account is
// checked before any request carries it and is never written to the log in the clear. Each
// request runs under the wait overlay; a redemption the service accepts reads the user and the
// tasks again, redraws the list (UpdateExchangeView) and closes this window.

#include <string>
#include <string_view>

#include "game/ui/RedeemWindows.h"
#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class InputField;
class Toggle;
}  // namespace engine

class PPConfirm : public BaseWindowWrapper<PPConfirm> {
  public:
    static constexpr std::string_view kTypeName = "PPConfirm";
    static constexpr float LOADING_MAX_TIME = 10;
    static constexpr float LOADING_DELAY = 1;

    std::string taskId;  // the task the window was opened for

    engine::InputField* inAccount = nullptr;       // "imgBg/inAccount"
    engine::InputField* inVerification = nullptr;  // "imgBg/inVerification", emptied when built
    engine::Toggle* toggle = nullptr;              // "imgBg/toggle", off when built
    engine::Button* btnLabel = nullptr;            // "imgBg/toggle/spTog/btnLabel", the terms page
    engine::Button* btnSend = nullptr;             // "imgBg/btnSend"
    engine::Button* btnConfirm = nullptr;          // "imgBg/btnConfirm", usable while the toggle is on
    engine::Button* btnClose = nullptr;            // "imgBg/btnClose"

    void InitCtrl() override;
    // [taskId]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnPreOpen() override;
    void OnPreClose() override;

    void OnClickSend();
    void OnClickConfirm();

    // The message shown once a code was sent to `account` (no-break spaces keep its words together).
    static std::string CaptchaSentMessage(const std::string& account);
    // The tip for a redemption reply code; empty: nothing to show (0 and 402).
    static std::string ExchangeTip(int code);

  protected:
    void Update() override;

  private:
    // The trimmed account when it is an address; otherwise the tip is shown and empty returned.
    std::string CheckedAccount() const;
};

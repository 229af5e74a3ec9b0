#pragma once
// The reward offer: the reward service offers a cash reward (cents, shown as dollars) for watching
// a given advertisement. Collecting closes the window and plays the advertisement; when it was
// watched, the user record is refreshed and the redemption views are told; any other answer does
// nothing.

#include <string>
#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine
class RewardCollect;

class RewardCollect : public BaseWindowWrapper<RewardCollect> {
  public:
    static constexpr std::string_view kTypeName = "RewardCollect";

    engine::Button* btnClosed = nullptr;   // "imgBg/btnClose"
    engine::Button* btnCollect = nullptr;  // "imgBg/btnCollect"
    engine::Text* txtAmount = nullptr;     // "imgBg/txtAmount"
    std::string adId;

    // "{0}$" with cents / 100 as the shortest decimal: 250 reads "2.5$", 123 "1.23$".
    static std::string FormatAmount(int cents);

    void InitCtrl() override;
    // [string advertisement id, int amount in cents]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnBtnCloseClick();
    void OnBtnCollectClick();
};

#pragma once
// The rating prompt the rating manager opens. Agreeing records the rating (RateMgr.Rate); both
// answers and the close button play "Click" and close the window. No store page is opened.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
}

class RatingWindow : public BaseWindowWrapper<RatingWindow> {
  public:
    static constexpr std::string_view kTypeName = "RatingWindow";

    engine::Button* btnYes = nullptr;    // "Bg/btnYes"
    engine::Button* btnNo = nullptr;     // "Bg/btnNo"
    engine::Button* btnClose = nullptr;  // "BgTitle/btnClose"

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;

    void OnClickYes();
    void OnClickNo();
};

#pragma once
// The question a back press on the main screen asks: quit the game or stay. Quit ends the frame
// loop (everything is saved as it changes, so nothing is lost); stay, or another back press,
// closes the question and the game goes on.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
}  // namespace engine

class QuitConfirm : public BaseWindowWrapper<QuitConfirm> {
  public:
    static constexpr std::string_view kTypeName = "QuitConfirm";

    engine::Button* btnQuit = nullptr;  // child "imgBg/btnQuit"
    engine::Button* btnStay = nullptr;  // child "imgBg/btnClose"

    void InitCtrl() override;
    void OnPreOpen() override;
    void OnPreClose() override;

  private:
    void OnClickQuit();
};

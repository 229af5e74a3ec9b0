#pragma once
// The one-button message box: shows its text (rich text allowed, "<color=red>…</color>"); the ok
// button, bound while the box is open, closes it. Nothing else happens on ok.

#include <string_view>

#include "game/window/BaseWindowWrapper.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class Confirm : public BaseWindowWrapper<Confirm> {
  public:
    static constexpr std::string_view kTypeName = "Confirm";

    engine::Text* txtTip = nullptr;   // child "imgBg/imgTipBg/txtTip"
    engine::Button* btnOk = nullptr;  // child "imgBg/btnOk"

    void InitCtrl() override;
    // [tip]
    void OnPreOpenWithParams(const Payload& parms) override;
    void OnPreOpen() override;
    void OnPreClose() override;

  private:
    void OnClickOk();
};

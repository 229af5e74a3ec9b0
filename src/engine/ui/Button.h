#pragma once
// A clickable control: a release over the button that went down on it (without a drag) runs the
// click listeners, when the button is interactable. Pressing shows the pressed tint.

#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
  public:
    UIEvent<>& OnClick() { return m_onClick; }
    // Runs the listeners as a click would (when interactable).
    void Press();

    void OnPointerClick(PointerEventData& data) override;

    // Fields: the selectable fields.
    static void Load(Button& button, const Fields& fields) { LoadSelectable(button, fields); }

  private:
    UIEvent<> m_onClick;
};

// An on/off switch: a click flips it; the check graphic is shown while it is on; listeners hear
// every change of value (not a set to the same value).
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool IsOn() const { return m_isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UIEvent<bool>& OnValueChanged() { return m_onValueChanged; }
    // Child path of the check mark's node ("" = none); its graphics are enabled while on.
    void SetGraphicPath(std::string path);

    void OnPointerClick(PointerEventData& data) override;

    // Fields: isOn, graphic (child path of the check mark), the selectable fields.
    static void Load(Toggle& toggle, const Fields& fields);

  protected:
    void Awake() override { ShowState(); }

  private:
    void ShowState();
    bool m_isOn = false;
    std::string m_graphicPath;
    UIEvent<bool> m_onValueChanged;
};

}  // namespace engine

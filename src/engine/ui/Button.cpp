/*
 * Routes pointer clicks to button and toggle listeners, both gated by IsInteractable. A toggle
 * stores its new value and updates its mark before the listeners run, so they see both already
 * changed.
 */
#include "engine/ui/Button.h"

#include "engine/scene/Node.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::Press() {
    if (IsInteractable()) m_onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) {
    Press();
}

void Toggle::SetIsOn(bool on) {
    if (on == m_isOn) return;
    m_isOn = on;
    ShowState();
    m_onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    m_isOn = on;
    ShowState();
}

void Toggle::SetGraphicPath(std::string path) {
    m_graphicPath = std::move(path);
    ShowState();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) SetIsOn(!m_isOn);
}

// Does nothing without a path, a node or a matching child, so the setters can be called before the
// toggle is attached; Awake shows the state later.
void Toggle::ShowState() {
    if (m_graphicPath.empty() || !NodePtr()) return;
    Node* mark = GetNode().Find(m_graphicPath);
    if (!mark) return;
    for (int i = 0; i < mark->ComponentCount(); ++i) {
        if (auto* graphic = dynamic_cast<Graphic*>(mark->ComponentAt(i))) graphic->SetEnabled(m_isOn);
    }
}

void Toggle::Load(Toggle& toggle, const Fields& fields) {
    LoadSelectable(toggle, fields);
    fields.Read("isOn", toggle.m_isOn);
    fields.Read("graphic", toggle.m_graphicPath);
}

}  // namespace engine

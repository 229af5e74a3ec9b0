/*
 * Keeps the pressed state of a control and shows it as a tint on a target graphic and an optional
 * scale on the node. Pointer down only sets flags, which Update turns into the look; pointer up
 * and disabling also undo the scale at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!m_interactable || !IsActiveAndEnabled()) return false;
    // Starts at this node, so a group beside the control counts too. Disabled or destroyed groups
    // do not block it.
    for (const Node* n = NodePtr(); n; n = n->Parent()) {
        for (int i = 0; i < n->ComponentCount(); ++i) {
            UIBehaviour* ui = n->ComponentAt(i)->AsUIBehaviour();
            if (!ui || ui->Role() != UIRole::Group) continue;
            const auto* group = static_cast<const CanvasGroup*>(ui);
            if (group->Enabled() && !group->IsDestroyed() && !group->Interactable()) return false;
        }
    }
    return true;
}

Graphic* Selectable::TargetGraphic() const {
    if (!NodePtr()) return nullptr;
    // Kept while the scene has not changed: the path and the graphic found at it stay the same.
    const uint64_t version = GetScene().Version();
    // The flag is separate from the pointer so that a failed search is remembered as well.
    if (m_targetFound && m_targetVersion == version) return m_target;
    const Node* node = m_targetPath.empty() ? NodePtr() : GetNode().Find(m_targetPath);
    m_target = node ? node->GetComponent<Graphic>() : nullptr;
    m_targetVersion = version;
    m_targetFound = true;
    return m_target;
}

void Selectable::OnPointerDown(PointerEventData&) {
    if (!IsInteractable()) return;
    m_pressed = true;
    m_pointerInside = true;
}

void Selectable::OnPointerUp(PointerEventData&) {
    m_pressed = false;
    m_pointerInside = false;
    ApplyLook(false);
}

void Selectable::OnDisable() {
    m_pressed = false;
    m_pointerInside = false;
    ApplyLook(false);
}

void Selectable::Update() {
    const bool interactable = IsInteractable();
    // Drops the press for good: becoming interactable again needs a new pointer down to look
    // pressed.
    if (!interactable) m_pressed = false;
    ApplyLook(interactable && IsPressed());
    if (Graphic* target = TargetGraphic()) {
        target->SetTint(!interactable ? m_colors.disabled : IsPressed() ? m_colors.pressed : m_colors.normal);
    }
}

void Selectable::ApplyLook(bool pressed) {
    // The scale is multiplied in, so it may be applied only when the state changes; repeating it
    // would shrink the node further every frame.
    if (m_pressedScale == 1 || pressed == m_scaledDown || !NodePtr()) return;
    // With a factor of 0.9, a node scale of 2 goes to 1.8 and back to 2.
    const float k = pressed ? m_pressedScale : 1 / m_pressedScale;
    GetNode().SetLocalScale(GetNode().LocalScale() * k);
    m_scaledDown = pressed;
}

void Selectable::LoadSelectable(Selectable& selectable, const Fields& fields) {
    fields.Read("interactable", selectable.m_interactable);
    fields.Read("targetGraphic", selectable.m_targetPath);
    fields.Read("normalColor", selectable.m_colors.normal);
    fields.Read("pressedColor", selectable.m_colors.pressed);
    fields.Read("disabledColor", selectable.m_colors.disabled);
    fields.Read("pressedScale", selectable.m_pressedScale);
    // Releasing divides by this value, so zero cannot be allowed; 1 turns the effect off.
    if (selectable.m_pressedScale <= 0) selectable.m_pressedScale = 1;
}

}  // namespace engine

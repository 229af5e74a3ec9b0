#pragma once
// Base of the controls the pointer works (Button, Toggle, InputField): the interactable switch, the
// target graphic whose tint shows the state (normal, pressed, disabled), and the pressed state the
// event system drives. Interactable also needs every enclosing CanvasGroup to be interactable.

#include <string>

#include "engine/math/Vec.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Graphic;

struct ColorBlock {
    Color normal = Color::White();
    Color pressed = Color::Rgb(200, 200, 200);
    Color disabled = Color{0.78f, 0.78f, 0.78f, 0.5f};
};

class Selectable : public UIBehaviour, public IPointerDownHandler, public IPointerUpHandler {
  public:
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    // Interactable, active, and allowed by every enclosing canvas group.
    bool IsInteractable() const;

    // The graphic tinted by the state (default: the first graphic on this node).
    Graphic* TargetGraphic() const;
    // Child path of the target graphic's node ("" = this node).
    void SetTargetGraphicPath(std::string path) {
        m_targetPath = std::move(path);
        m_targetFound = false;
    }
    const ColorBlock& Colors() const { return m_colors; }
    void SetColors(const ColorBlock& colors) { m_colors = colors; }
    // Pressed scale factor applied to the node while pressed (1: none).
    float PressedScale() const { return m_pressedScale; }
    void SetPressedScale(float scale) { m_pressedScale = scale; }

    bool IsPressed() const { return m_pressed && m_pointerInside; }
    // The event system tells a pressed control whether the pointer is still over it.
    void SetPointerInside(bool inside) { m_pointerInside = inside; }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;

    // Fields: interactable, targetGraphic (child path, "" = this node), normalColor, pressedColor,
    // disabledColor, pressedScale.
    static void LoadSelectable(Selectable& selectable, const Fields& fields);

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void ApplyLook(bool pressed);

    bool m_interactable = true;
    bool m_pressed = false;
    bool m_pointerInside = false;
    std::string m_targetPath;
    mutable Graphic* m_target = nullptr;  // TargetGraphic's answer at m_targetVersion of the scene
    mutable uint64_t m_targetVersion = 0;
    mutable bool m_targetFound = false;
    ColorBlock m_colors;
    float m_pressedScale = 1;
    bool m_scaledDown = false;  // pressed scale is applied to the node
};

}  // namespace engine

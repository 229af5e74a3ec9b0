#pragma once
// Base of what the UI draws (Image, Text): a colour with alpha, whether it catches the pointer, and
// a tint that selectables (buttons, toggles) multiply in for their pressed and disabled looks
// without touching the colour the game sets. A disabled graphic is neither drawn nor hit; its
// children are unaffected.

#include "engine/math/Vec.h"
#include "engine/scene/Fields.h"
#include "engine/tween/Fadeable.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Renderer;

// Where and how one graphic is drawn this frame (filled in by the layout pass).
struct GraphicDraw {
    Affine2 world;  // local (y up, origin at the pivot) to output pixels (bottom-left origin)
    Vec2 rectMin;   // local rectangle
    Vec2 rectSize;
    float alpha = 1;   // product of the enclosing canvas groups
    int screenHeight;  // to turn y-up pixels into the renderer's top-left origin
};

class Graphic : public UIBehaviour, public Fadeable {
  public:
    UIRole Role() const override { return UIRole::Graphic; }

    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Fadeable: the colour's alpha.
    float Alpha() const override { return m_color.a; }
    void SetAlpha(float alpha) override { m_color.a = alpha; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool on) { m_raycastTarget = on; }
    Color Tint() const { return m_tint; }
    void SetTint(Color tint) { m_tint = tint; }

    virtual void Draw(Renderer& renderer, const GraphicDraw& draw) = 0;

    // Fields shared by every graphic: color, alpha (overrides the colour's), raycastTarget.
    static void LoadGraphic(Graphic& graphic, const Fields& fields);

  protected:
    // Colour times tint, with the groups' alpha.
    Color DrawColor(float groupAlpha) const {
        return {m_color.r * m_tint.r, m_color.g * m_tint.g, m_color.b * m_tint.b,
                m_color.a * m_tint.a * groupAlpha};
    }

  private:
    Color m_color = Color::White();
    Color m_tint = Color::White();
    bool m_raycastTarget = true;
};

}  // namespace engine

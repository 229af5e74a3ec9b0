#pragma once
// Opacity and input switches for a whole subtree: alpha multiplies into every graphic below,
// interactable false makes every selectable below non-interactable, blocksRaycasts false lets the
// pointer pass through everything below. Groups nest (values multiply / combine with "and").

#include "engine/scene/Fields.h"
#include "engine/tween/Fadeable.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class CanvasGroup : public UIBehaviour, public Fadeable {
  public:
    UIRole Role() const override { return UIRole::Group; }

    float Alpha() const override { return m_alpha; }
    void SetAlpha(float alpha) override { m_alpha = alpha < 0 ? 0 : alpha > 1 ? 1 : alpha; }
    bool Interactable() const { return m_interactable; }
    void SetInteractable(bool on) { m_interactable = on; }
    bool BlocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool on) { m_blocksRaycasts = on; }

    // Fields: alpha, interactable, blocksRaycasts.
    static void Load(CanvasGroup& group, const Fields& fields);

  private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
};

// Clips what is drawn below its node to the node's rectangle (axis-aligned bounds on screen), and
// keeps the pointer from hitting anything below outside it. Scroll views put one on the viewport.
class RectMask : public UIBehaviour {
  public:
    UIRole Role() const override { return UIRole::Mask; }
};

}  // namespace engine

/*
 * Loads a group's fields, passing alpha through SetAlpha so that 1.5, say, is stored as 1.
 */
#include "engine/ui/CanvasGroup.h"

namespace engine {

void CanvasGroup::Load(CanvasGroup& group, const Fields& fields) {
    float alpha = group.m_alpha;
    fields.Read("alpha", alpha);
    group.SetAlpha(alpha);
    fields.Read("interactable", group.m_interactable);
    fields.Read("blocksRaycasts", group.m_blocksRaycasts);
}

}  // namespace engine

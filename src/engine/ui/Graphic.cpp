/*
 * Loads the shared graphic fields, with alpha read after color so that it wins.
 */
#include "engine/ui/Graphic.h"

namespace engine {

void Graphic::LoadGraphic(Graphic& graphic, const Fields& fields) {
    fields.Read("color", graphic.m_color);
    fields.Read("alpha", graphic.m_color.a);
    fields.Read("raycastTarget", graphic.m_raycastTarget);
}

}  // namespace engine

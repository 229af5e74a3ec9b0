/*
 * Pairs each UI component class with the text key templates use for it and, for all but one, with
 * its static Load function.
 */
#include "engine/ui/UIComponents.h"

#include "engine/scene/ComponentRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace engine {

// The keys are literals apart from the class names, so a renamed class still matches existing
// templates as long as its key here stays the same.
void RegisterUIComponents() {
    ComponentRegistry& registry = Components();
    registry.Register<RectTransform>("RectTransform", &RectTransform::Load);
    registry.Register<Canvas>("Canvas", &Canvas::Load);
    registry.Register<Image>("Image", &Image::Load);
    registry.Register<Text>("Text", &Text::Load);
    registry.Register<Button>("Button", &Button::Load);
    registry.Register<Toggle>("Toggle", &Toggle::Load);
    registry.Register<InputField>("InputField", &InputField::Load);
    registry.Register<EventTrigger>("EventTrigger", &EventTrigger::Load);
    registry.Register<CanvasGroup>("CanvasGroup", &CanvasGroup::Load);
    // No loader is passed here: the layout walk asks a mask only whether it is enabled and takes
    // the clip from the node's rectangle.
    registry.Register<RectMask>("RectMask");
    registry.Register<ScrollRect>("ScrollRect", &ScrollRect::Load);
    registry.Register<VerticalLayout>("VerticalLayout", &VerticalLayout::Load);
    registry.Register<GridLayout>("GridLayout", &GridLayout::Load);
}

}  // namespace engine

#pragma once
// Registers the UI components for node templates under their class names: RectTransform, Canvas,
// Image, Text, Button, Toggle, InputField, EventTrigger, CanvasGroup, RectMask, ScrollRect,
// VerticalLayout, GridLayout. Call once at start-up, before templates are instantiated.

namespace engine {

void RegisterUIComponents();

}  // namespace engine

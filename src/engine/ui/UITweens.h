#pragma once
// Tweens of UI values through the tween service: anchored positions, sizes, fill amounts and
// colours. Each tween's target is the component, so Tweens().Kill(component) stops it and it
// stops with the component's node. Node moves, scales and fades use the service directly
// (Tweens().LocalMove(node, …), Tweens().Scale(node, …), Tweens().Fade(graphicOrGroup, …)).

#include "engine/tween/Tweens.h"

namespace engine {

class Graphic;
class Image;
class RectTransform;

Tween TweenAnchorPos(RectTransform* rect, Vec2 to, float duration);
Tween TweenAnchorPosX(RectTransform* rect, float to, float duration);
Tween TweenAnchorPosY(RectTransform* rect, float to, float duration);
Tween TweenSizeDelta(RectTransform* rect, Vec2 to, float duration);
Tween TweenFillAmount(Image* image, float to, float duration);
Tween TweenColor(Graphic* graphic, Color to, float duration);

}  // namespace engine

/*
 * Builds each tween from a getter, a setter, an end value and a duration handed to the tween
 * service. The lambdas hold the raw component pointer and go through it whenever the service calls
 * them, so it must be non-null and stay valid while the tween runs; SetTarget ties the tween to
 * that component.
 */
#include "engine/ui/UITweens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Tween TweenAnchorPos(RectTransform* rect, Vec2 to, float duration) {
    return Tweens()
        .To([rect] { return rect->AnchoredPosition(); }, [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, to,
            duration)
        .SetTarget(rect);
}

Tween TweenAnchorPosX(RectTransform* rect, float to, float duration) {
    return Tweens()
        .To([rect] { return rect->AnchoredPosition().x; },
            [rect](float x) {
                // Reads y afresh at each write, so an X tween and a Y tween can share a rect: at
                // (0, 5), writing x = 3 gives (3, 5).
                rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
            },
            to, duration)
        .SetTarget(rect);
}

Tween TweenAnchorPosY(RectTransform* rect, float to, float duration) {
    return Tweens()
        .To([rect] { return rect->AnchoredPosition().y; },
            [rect](float y) {
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
            },
            to, duration)
        .SetTarget(rect);
}

Tween TweenSizeDelta(RectTransform* rect, Vec2 to, float duration) {
    return Tweens()
        .To([rect] { return rect->SizeDelta(); }, [rect](Vec2 v) { rect->SetSizeDelta(v); }, to, duration)
        .SetTarget(rect);
}

Tween TweenFillAmount(Image* image, float to, float duration) {
    return Tweens()
        .To([image] { return image->FillAmount(); }, [image](float v) { image->SetFillAmount(v); }, to,
            duration)
        .SetTarget(image);
}

Tween TweenColor(Graphic* graphic, Color to, float duration) {
    return Tweens()
        .To([graphic] { return graphic->GetColor(); }, [graphic](Color c) { graphic->SetColor(c); }, to,
            duration)
        .SetTarget(graphic);
}

}  // namespace engine

#pragma once
// Easing curves: map a tween's linear progress t in [0, 1] to the eased progress. Every curve gives
// exactly 0 at t = 0 and exactly 1 at t = 1; Back and Elastic overshoot in between.

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
    InElastic,
    OutElastic,
    InOutElastic,
};

float Evaluate(Ease ease, float t);

}  // namespace engine

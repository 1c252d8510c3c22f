#pragma once

namespace haunt {

// Shapes of a tween's progress. Tweens start with OutQuad (fast start, soft
// landing); sequences with Linear, so their children keep their own shapes.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InExpo,
  OutExpo,
  InOutExpo,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// Eased progress for t in [0, 1]: 0 at 0 and 1 at 1; Back and Elastic overshoot in between.
float EaseValue(Ease ease, float t);

}  // namespace haunt

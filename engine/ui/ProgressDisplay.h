#pragma once
#include <cstdint>
#include <string>
#include "engine/tween/Ease.h"

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace haunt {

class UiText;
class UiImage;

// A progress bar that shows a number through a label and/or a fill image, moving
// from the shown value to a new one over `duration` seconds (game time, or real
// time with useUnscaledTime). The label reads `format` with "{0}" replaced by the
// shown value to `decimals` places; the fill is (shown - minValue) / (maxValue - minValue).
// The animation advances in frame updates, from the frame after SetValue (whichever
// update made the call), so it pauses while the object is inactive.
class ProgressDisplay : public Component {
  HAUNT_TYPE(ProgressDisplay, Component)
 public:
  Ref<UiText> label;
  Ref<UiImage> fill;
  float minValue = 0.f;
  float maxValue = 1.f;
  float duration = 0.5f;
  Ease ease = Ease::OutQuad;
  std::string format = "{0}";
  int32_t decimals = 0;
  bool useUnscaledTime = false;

  // Animates from the value shown now; duration 0 or less jumps.
  void SetValue(float v);
  void SetValueImmediate(float v);
  float shownValue() const { return shown_; }
  float targetValue() const { return to_; }
  bool animating() const { return animating_; }
  // The label text for a value.
  std::string Format(float v) const;

 protected:
  void OnUpdate() override;

 private:
  void Show(float v);
  float from_ = 0.f, to_ = 0.f, shown_ = 0.f, elapsed_ = 0.f;
  bool animating_ = false;
  long startFrame_ = -1;  // not advanced in the frame the animation was asked for
};

}  // namespace haunt

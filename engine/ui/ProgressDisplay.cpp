/*
 * Moves a displayed number towards a target and writes it to a label and a fill image. SetValue
 * records the start, the target and the current frame, and OnUpdate eases between them on later
 * frames. Immediate and animated changes both go through Show, the one place where shown_ changes.
 */
#include "engine/ui/ProgressDisplay.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace haunt {

std::string ProgressDisplay::Format(float v) const {
  char num[64];
  std::snprintf(num, sizeof num, "%.*f", std::clamp(decimals, 0, 9), double(v));
  // With no decimals a value such as -0.3 prints as "-0", so the sign is dropped.
  if (decimals <= 0 && std::string_view(num) == "-0") num[0] = '0', num[1] = 0;
  std::string out = format;
  const size_t at = out.find("{0}");
  if (at == std::string::npos) return out;
  return out.replace(at, 3, num);
}

void ProgressDisplay::Show(float v) {
  shown_ = v;
  if (label) label->text = Format(v);
  if (fill) {
    const float range = maxValue - minValue;
    // An empty range gives an empty bar instead of a division by zero.
    fill->SetFillAmount(range != 0.f ? (v - minValue) / range : 0.f);
  }
}

void ProgressDisplay::SetValueImmediate(float v) {
  animating_ = false;
  from_ = to_ = v;
  Show(v);
}

void ProgressDisplay::SetValue(float v) {
  if (duration <= 0.f) {
    SetValueImmediate(v);
    return;
  }
  // Starting from the value on display lets a call in mid-animation change target without a jump.
  from_ = shown_;
  to_ = v;
  elapsed_ = 0.f;
  animating_ = true;
  startFrame_ = world().time().frameCount;
}

void ProgressDisplay::OnUpdate() {
  const Time& t = world().time();
  if (!animating_ || t.frameCount == startFrame_) return;
  elapsed_ += useUnscaledTime ? t.unscaledDeltaTime : t.deltaTime;
  if (elapsed_ >= duration) {
    animating_ = false;
    // Ends on the exact target, whatever the curve or rounding would give.
    Show(to_);
    return;
  }
  Show(from_ + (to_ - from_) * EaseValue(ease, elapsed_ / duration));
}

HAUNT_REGISTER(ProgressDisplay) {
  t.Field("label", &ProgressDisplay::label);
  t.Field("fill", &ProgressDisplay::fill);
  t.Field("minValue", &ProgressDisplay::minValue);
  t.Field("maxValue", &ProgressDisplay::maxValue);
  t.Field("duration", &ProgressDisplay::duration);
  t.Field("ease", &ProgressDisplay::ease);
  t.Field("format", &ProgressDisplay::format);
  t.Field("decimals", &ProgressDisplay::decimals);
  t.Field("useUnscaledTime", &ProgressDisplay::useUnscaledTime);
}

}  // namespace haunt

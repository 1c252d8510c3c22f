/*
 * Derives the pixels covered by one canvas unit, either a fixed factor or one from the screen's
 * ratios to the reference size.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace haunt {

HAUNT_ENUM(CanvasScaleMode, {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
HAUNT_ENUM(ScreenMatchMode, {{"MatchWidthOrHeight", 0}, {"Expand", 1}});

float CanvasScaler::ComputeScale(glm::vec2 screen) const {
  float s = scaleFactor;
  if (uiScaleMode == CanvasScaleMode::ScaleWithScreenSize) {
    // A zero or negative ratio has no finite logarithm, so such sizes give 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
      return 1.f;
    // Blending in log space keeps a screen twice as wide and half as tall at scale 1 for match 0.5.
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    // For a 1080x1920 reference and a 2160x1920 screen, lw is 1 and lh is 0: match 0.5 gives about
    // 1.41, Expand gives 1.
    s = std::exp2(screenMatchMode == ScreenMatchMode::Expand ? std::min(lw, lh) : lw + (lh - lw) * m);
  }
  return s > 0.f ? s : 1.f;
}

HAUNT_REGISTER(CanvasScaler) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.Field("referenceResolution", &CanvasScaler::referenceResolution);
  t.Field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.Field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace haunt

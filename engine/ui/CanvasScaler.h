#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace haunt {

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

// How many screen pixels one canvas unit covers. With ScaleWithScreenSize a screen of
// the reference resolution gives 1; others blend the width and height ratios
// geometrically by matchWidthOrHeight (0 = width only, 1 = height only), or with Expand
// take the smaller ratio, so the whole reference layout fits a screen of any shape (a portrait
// layout on a wide desktop window keeps its height instead of spilling off the bottom).
class CanvasScaler : public Component {
  HAUNT_TYPE(CanvasScaler, Component)
 public:
  CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  glm::vec2 referenceResolution{1080.f, 1920.f};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0.f;
  float scaleFactor = 1.f;  // ConstantPixelSize

  float ComputeScale(glm::vec2 screen) const;
};

}  // namespace haunt

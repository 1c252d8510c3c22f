#pragma once
#include "engine/core/Component.h"

namespace haunt {

class GameObject;

// Fades and gates a whole UI subtree. Groups multiply down the hierarchy until a
// group that ignores its parents; a disabled group has no effect.
class CanvasGroup : public Component {
  HAUNT_TYPE(CanvasGroup, Component)
 public:
  bool interactable = true;
  bool blocksRaycasts = true;  // false lets touches pass through the subtree
  bool ignoreParentGroups = false;

  float alpha() const { return alpha_; }
  void SetAlpha(float a);  // clamped to 0..1

  // The combined effect of the groups on `go` and above it.
  static float AlphaAt(const GameObject& go);
  static bool InteractableAt(const GameObject& go);
  static bool BlocksRaycastsAt(const GameObject& go);

 private:
  friend struct CanvasGroupFields;
  float alpha_ = 1.f;
};

}  // namespace haunt

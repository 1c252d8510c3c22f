#pragma once
#include "engine/core/Component.h"

namespace haunt {

class CanvasGroup;

// The loading screen: keeps the last progress for its display and fades itself out at exactly 1.
class LoadingSceneProgressTarget : public Component {
  HAUNT_TYPE(LoadingSceneProgressTarget, Component)
 public:
  float durationFade = 0.25f;

  float Progress() const { return progress_; }
  void SetProgress(float value);

 protected:
  void OnCreate() override;

 private:
  Routine FadeOut();
  float progress_ = 0;
  Ref<CanvasGroup> canvasGroup_;
};

}  // namespace haunt

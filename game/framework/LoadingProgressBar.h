#pragma once
#include "engine/core/Component.h"

namespace haunt {

class LoadingSceneProgressTarget;
class UiImage;

// The loading screen's bar: a filled image that shows the target's Progress each frame.
class LoadingProgressBar : public Component {
  HAUNT_TYPE(LoadingProgressBar, Component)
 public:
  Ref<LoadingSceneProgressTarget> target;
  Ref<UiImage> fill;

 protected:
  void OnUpdate() override;
};

}  // namespace haunt

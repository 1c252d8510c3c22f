#pragma once
#include <glm/vec3.hpp>
#include <string>

#include "GeneratedEnums.h"
#include "engine/core/GameObject.h"
#include "game/services/IRewardVisualization.h"

namespace haunt {

class RectTransform;
class UiImage;

// Shows the reward's picture on the interface: it fades in over 0.2 s while it
// rises by its own height over `duration`, then fades out over 0.2 s; the
// picture object is switched off and destroyed 0.1 s later.
class DefaultVisualizationReward : public IRewardVisualization {
 public:
  DefaultVisualizationReward(RewardType rewardType, RectTransform* parent, float duration,
                             const glm::vec3& startPosition, float scale);

  Routine Invoke() override;

  // The picture object while it exists.
  GameObject* imageObject() const { return imageObject_.Get(); }
  UiImage* image() const { return image_.Get(); }

  std::string sprite;
  Ref<RectTransform> parent;
  float duration;
  glm::vec3 startPosition;
  float scale;

 private:
  Ref<GameObject> imageObject_;
  Ref<UiImage> image_;
};

}  // namespace haunt

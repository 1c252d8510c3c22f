#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/HookList.h"

namespace haunt {

class LightningBolt;

// The laser emitter: while on, the hit effect and the end of every lightning bolt under the
// emitter stay pinned on the target, raised by the emitter's own local height.
class CanonFX : public Component {
  HAUNT_TYPE(CanonFX, Component)
 public:
  Ref<GameObject> hitFX;
  HookList ActivateFX;
  HookList DeactivateFX;

  void ActivateCanon(Transform* target);
  void DeactivateCanon();
  Transform* target() const;
  // The bolts on the emitter and its active descendants, gathered at the first frame.
  const std::vector<Ref<LightningBolt>>& lightnings() const { return lightnings_; }

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnLateUpdate() override;

 private:
  std::vector<Ref<LightningBolt>> lightnings_;
  Ref<GameObject> target_;
};

}  // namespace haunt

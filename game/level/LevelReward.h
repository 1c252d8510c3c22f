#pragma once
#include <vector>

#include "GeneratedEnums.h"
#include "engine/core/Component.h"

namespace haunt {

class RectTransform;

// Pays for a won level: `delay` seconds after Victory it grants the level's coins through the
// rewards system (`coinsPerLevel` by level-list index; the last entry serves the levels after
// it), and the grant's visualization flies the reward picture from the middle of the screen to
// `counter` (the HUD's coin counter) on `layer`, where it lands with `arriveSound` and a bounce
// of the counter, which counts up to the new balance meanwhile.
class LevelReward : public Component {
  HAUNT_TYPE(LevelReward, Component)
 public:
  std::vector<int> coinsPerLevel{10};
  float delay = 0.5f;
  float flyTime = 0.9f;
  Ref<RectTransform> counter;
  Ref<RectTransform> layer;
  Sound arriveSound = Sound::None;

  // The coins a win of level `index` (zero-based) brings.
  int CoinsFor(int index) const;
  // The picture while it flies.
  GameObject* flight() const { return flight_.Get(); }
  bool landed() const { return landed_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  friend class RewardFlight;
  void Won();
  Routine Pay();
  int level_ = 0;
  bool subscribed_ = false;
  bool paid_ = false;
  bool landed_ = false;
  Ref<GameObject> flight_;
};

}  // namespace haunt

#pragma once
#include <vector>

#include "engine/core/World.h"

namespace haunt {

class Animator;

// Advances the enabled animators once per frame in the update phase, in the order
// they were enabled, by game time times each animator's speed.
class AnimationSystem : public WorldSystem {
 public:
  explicit AnimationSystem(World& world) : WorldSystem(world) {}
  void Update() override;
  void Add(Animator* a);
  void Remove(Animator* a);
  size_t count() const { return animators_.size(); }

 private:
  std::vector<Animator*> animators_;
};

}  // namespace haunt

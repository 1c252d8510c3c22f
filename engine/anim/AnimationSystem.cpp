#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace haunt {

void AnimationSystem::Add(Animator* a) {
  if (std::find(animators_.begin(), animators_.end(), a) == animators_.end()) animators_.push_back(a);
}

void AnimationSystem::Remove(Animator* a) {
  std::erase(animators_, a);
}

void AnimationSystem::Update() {
  // Events may enable, disable or destroy animators; a destroyed one's memory
  // stays until the frame ends, so the snapshot can still ask it.
  const auto snapshot = animators_;
  const float dt = world().time().deltaTime;
  for (Animator* a : snapshot)
    if (!a->destroyed() && a->isActiveAndEnabled()) a->Advance(dt);
}

}  // namespace haunt

#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

class Light;

// Makes a lamp flicker while something is inside its trigger volume, and puts it back afterwards.
class LightNoise : public Component {
  HAUNT_TYPE(LightNoise, Component)
 public:
  glm::vec2 _randomDelay{0.1f, 0.5f};
  glm::vec2 _randomIntensity{0.1f, 0.9f};

  int flickering() const { return loops_; }

 protected:
  void OnCreate() override;
  void OnTriggerEnter(Collider&) override;
  void OnTriggerLeave(Collider&) override;

 private:
  float GetRandom(glm::vec2 zone);
  Routine Flicker();
  Routine Reset();

  Ref<Light> _light;
  float _startIntensity = 0.f;
  int loops_ = 0;
  std::vector<RoutineHandle> flickers_;
};

}  // namespace haunt

#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace haunt {

class Rigidbody;

// Gives a piece of furniture a shove away from the ghost, and a spin, when something passes
// through its trigger volume (the layers decide what can).
class FurnitureTrigger : public Component {
  HAUNT_TYPE(FurnitureTrigger, Component)
 public:
  int32_t _ghostForce = 100;
  int32_t _littleJump = 20;
  int32_t _torque = 10;
  float _culldown = 0.5f;

  // The force and torque a shove gives, from the ghost's position to this object.
  struct Shove {
    glm::vec3 force, torque;
  };
  Shove ShoveFrom(glm::vec3 ghost) const;

 protected:
  void OnCreate() override;
  void OnTriggerEnter(Collider&) override;

 private:
  Ref<Rigidbody> _rigidbody;
  float _lastTriggerTime = 0.f;
};

}  // namespace haunt

#pragma once
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"

namespace haunt {

// A projectile flying straight along its forward axis; it triggers once, on the first solid
// collider that is not its shooter's or when lifeTime runs out, then destroys its object.
// Its trigger volume reports only with a Rigidbody (kinematic) on the bullet.
class Bullet : public Component {
  HAUNT_TYPE(Bullet, Component)
 public:
  float speed = 3.f;
  float lifeTime = 10.f;
  glm::vec3 targetCenterOffset{0.f, 0.6f, 0.f};

  Event<Bullet*> OnTrigger;

  // Aims at the target's position + targetCenterOffset and starts the life timer.
  void Fire(Transform* target);
  void TriggerBullet();
  // Colliders under this object (the character that fired) are not hits.
  void SetShooter(GameObject* shooter) { shooter_ = Ref<GameObject>(shooter); }

 protected:
  void OnFixedUpdate() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  Routine LifeTimer();
  Ref<GameObject> shooter_;
  bool triggered_ = false;
};

}  // namespace haunt

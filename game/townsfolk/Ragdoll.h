#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

class Animator;
class Collider;
class NavAgent;
class Rigidbody;

// Turns an animated character into a limp physical body and back: the animation and the agent
// stop, the bones become free bodies; switching off puts the root back under the body and blends
// the hips to their rest pose.
class Ragdoll : public Component {
  HAUNT_TYPE(Ragdoll, Component)
 public:
  bool enableOnAwake = false;
  float standUpDuration = 1.f;
  Ref<Rigidbody> hips;

  Event<> OnRagdollDisabled;

  void Enable();
  void Disable(bool instantly);
  void AddForce(glm::vec3 force);
  void AddTorque(glm::vec3 torque);
  bool IsEnabled() const { return isEnabled_; }
  bool InMotion() const;
  // Every bone: the bodies on this object and its active descendants.
  std::vector<Rigidbody*> Bones() const;

 protected:
  void OnCreate() override;

 private:
  void PutUnitUnderBody();
  void HandBack();
  void HideLeftBehind();
  Routine StandUp();

  bool isEnabled_ = false;
  Ref<Rigidbody> unitMainRig;
  bool unitMainRigIsKinematic = false;
  int unitMainLayer = 0;
  Ref<Collider> unitMainColl;
  Ref<NavAgent> navAgent;
  Ref<Animator> anim;
  glm::vec3 hipsOriginPosition{0.f};
  glm::quat hipsOriginRotation{1, 0, 0, 0};
  // What was drawn at the unit's root and is off while the body lies elsewhere.
  std::vector<Ref<Component>> hidden_;
};

}  // namespace haunt

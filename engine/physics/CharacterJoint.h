#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace haunt {

class Rigidbody;
struct JointProxy;

// A ball joint with limits between the Rigidbody on this object and connectedBody, as a limb
// hangs from its parent: it twists about `axis` within ±twistLimit and swings about `swingAxis`
// and axis × swingAxis within ±swingLimit1 and ±swingLimit2 (degrees). Both axes and the anchor
// are in this object's local space. The rest pose is the two objects' relative pose when the
// joint is created. The joint acts only while both bodies are enabled (in the simulation), and
// the two bodies never collide with each other.
class CharacterJoint : public Component {
  HAUNT_TYPE(CharacterJoint, Component)
 public:
  Ref<Rigidbody> connectedBody;
  glm::vec3 anchor{0.f};
  glm::vec3 axis{0.f, 1.f, 0.f};
  glm::vec3 swingAxis{1.f, 0.f, 0.f};
  float twistLimit = 20.f;
  float swingLimit1 = 30.f;
  float swingLimit2 = 30.f;

  // Whether the constraint is in the simulation now (both bodies enabled).
  bool IsActing() const { return acting_; }

  void OnCreate() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  void TakeRestPose();
  JointProxy* proxy_ = nullptr;
  bool acting_ = false;
  bool hasRest_ = false;
  glm::vec3 restPosition_{0.f};  // this body's pose in the connected body's frame at rest
  glm::quat restRotation_{1, 0, 0, 0};
};

}  // namespace haunt

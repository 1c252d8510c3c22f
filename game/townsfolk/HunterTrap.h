#pragma once
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/HookList.h"
#include "engine/core/StateReport.h"

namespace haunt {

class HumanZone;
class PositionConstraint;

// The device a hunter throws: it hops to the point while flattening into a disc, arms, and for a
// few seconds catches the ghost in its zone (that loses the level), then flies back to its owner.
// Once the level is won or lost it still lands and arms, but catches nothing: another hunter's
// trap may already have lost the level, and a second result would be reported twice.
class HunterTrap : public Component, public StateReport {
  HAUNT_TYPE(HunterTrap, Component)
 public:
  float flyTime = 1.f;
  float activationDelay = 0.5f;
  float activeDuration = 5.f;
  float deactivationDelay = 0.5f;
  Ref<HumanZone> _zone;
  Ref<GameObject> visual;
  HookList ActivateFX;
  HookList DeactivateFX;
  HookList OnThrowFx;  // it leaves the hand
  HookList OnLandFx;   // it reaches the floor
  HookList OnCatchFx;  // it shuts on the ghost

  // Flies to the floor below `point` (to `point` itself where there is none).
  void Throw(glm::vec3 point);
  // Where the last throw aims (the landing spot while flying).
  glm::vec3 target() const { return target_; }
  // What the trap is doing: resting, flying, landed, armed, caught, disarming.
  const char* phase() const { return phase_; }
  std::string ReportState() const override { return phase_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void ReturnToRest();
  void EndOfGame() { gameOver_ = true; }
  glm::vec3 FloorBelow(glm::vec3 point) const;
  Routine ThrowRoutine(glm::vec3 point);
  Routine Activation();

  Ref<GameObject> _startParent;
  glm::vec3 _startPosition{0.f};
  glm::quat _startRotation{1, 0, 0, 0};
  glm::vec3 _startScale{1.f};
  Ref<PositionConstraint> constraint_;
  glm::vec3 target_{0.f};
  const char* phase_ = "resting";
  bool gameOver_ = false;
  bool subscribed_ = false;
};

}  // namespace haunt

/*
 * Moves the ghost from the input's start, data and end events: start fires the hooks, data shifts
 * the body and turns the model, end begins a turn back towards the camera. Laser events arrive on
 * their own path and change only the speed, which the next data event picks up. OnStart makes the
 * subscriptions and OnDestroy must drop the same ones.
 */
#include "game/ghost/PlayerMove.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "game/ghost/PlayerInput.h"
#include "game/townsfolk/AttackHunterState.h"

namespace haunt {

HAUNT_REGISTER(PlayerMove) {
  t.Field("visual", &PlayerMove::visual);
  t.Field("_defaultSpeed", &PlayerMove::_defaultSpeed);
  t.Field("_decreaseSpeedRatio", &PlayerMove::_decreaseSpeedRatio);
  t.Field("OnMoveStartFX", &PlayerMove::OnMoveStartFX);
  t.Field("OnMoveEndFX", &PlayerMove::OnMoveEndFX);
}

void PlayerMove::OnStart() {
  if (PlayerInput* input = PlayerInput::Instance()) {
    input->OnControlStart.Add(this, &PlayerMove::OnControlStart);
    input->OnControlEnd.Add(this, &PlayerMove::OnControlEnd);
    input->OnControlData.Add(this, &PlayerMove::OnControlData);
  } else {
    world().log().Warning("PlayerMove: no PlayerInput in the level; add one so the ghost can be steered");
  }
  AttackHunterState::OnLaserFire().Add(this, &PlayerMove::AddLaserFreeze);
  AttackHunterState::OnLaserOff().Add(this, &PlayerMove::RemoveLaserFreeze);
  // Set even when no input was found, because the laser subscriptions exist either way and
  // OnDestroy has to remove them.
  subscribed_ = true;
  _character = Ref<CharacterController>(GetComponent<CharacterController>());
  _currentSpeed = _defaultSpeed;
}

void PlayerMove::OnDestroy() {
  if (!subscribed_) return;
  if (PlayerInput* input = PlayerInput::Instance()) {
    input->OnControlStart.Remove(this, &PlayerMove::OnControlStart);
    input->OnControlEnd.Remove(this, &PlayerMove::OnControlEnd);
    input->OnControlData.Remove(this, &PlayerMove::OnControlData);
  }
  AttackHunterState::OnLaserFire().Remove(this, &PlayerMove::AddLaserFreeze);
  AttackHunterState::OnLaserOff().Remove(this, &PlayerMove::RemoveLaserFreeze);
}

void PlayerMove::OnControlStart() {
  // A turn from the last release may still be running; left alive, it would overwrite the model's
  // rotation while the ghost moves.
  StopAllRoutines();
  OnMoveStartFX.Invoke();
  OnMoveStart();
}

void PlayerMove::OnControlData() {
  const glm::vec2 c = PlayerInput::Instance()->ControlData();
  const float dt = world().time().deltaTime;
  const glm::vec3 motion(c.x * dt * _currentSpeed, 0.f, c.y * dt * _currentSpeed);
  if (CharacterController* cc = _character.Get())
    cc->Move(motion);
  else
    transform().Translate(motion);
  // A zero motion has no direction to look along, so the model keeps its last facing.
  if (motion != glm::vec3(0.f))
    if (GameObject* v = visual.Get()) v->transform().SetLocalRotation(LookRotation(motion));
}

void PlayerMove::OnControlEnd() {
  OnMoveEndFX.Invoke();
  OnMoveEnd();
  StartRoutine(TurnToCamera());
}

void PlayerMove::AddLaserFreeze() {
  ++_laserCount;
  SetSpeedAccordingLaserCount();
}

void PlayerMove::RemoveLaserFreeze() {
  --_laserCount;
  SetSpeedAccordingLaserCount();
}

void PlayerMove::SetSpeedAccordingLaserCount() {
  // Computed afresh from the default, not scaled in place, so matching adds and removes bring back
  // the full speed: with 5 and 0.5, one laser gives 2.5, two give 1.25, none gives 5.
  _currentSpeed = _defaultSpeed * std::pow(_decreaseSpeedRatio, float(_laserCount));
}

Routine PlayerMove::TurnToCamera() {
  const float yaw = world().random().Range(160.f, 200.f);
  const glm::quat target = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
  constexpr float kTurnSpeed = 2.f;
  float t = 0.f;
  // A straight blend of two unit quaternions is generally shorter than unit length, hence the
  // normalize. At 2 per second, t reaches 1 and ends the turn after about half a second.
  do {
    if (GameObject* v = visual.Get())
      v->transform().SetLocalRotation(
          glm::normalize(glm::lerp(transform().localRotation(), target, std::clamp(t, 0.f, 1.f))));
    t += world().time().deltaTime * kTurnSpeed;
    co_await NextFrame();
  } while (t < 1.f);
}

}  // namespace haunt

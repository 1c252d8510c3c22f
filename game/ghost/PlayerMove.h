#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/HookList.h"

namespace haunt {

class CharacterController;

// Moves the ghost in the horizontal plane from the control vector, turns its model along the
// motion and back towards the camera on release, and slows it while hunters' lasers hold it.
class PlayerMove : public Component {
  HAUNT_TYPE(PlayerMove, Component)
 public:
  Ref<GameObject> visual;  // the model child; only it turns
  float _defaultSpeed = 5.f;
  float _decreaseSpeedRatio = 0.5f;
  HookList OnMoveStartFX;
  HookList OnMoveEndFX;

  Event<> OnMoveStart;
  Event<> OnMoveEnd;

  void AddLaserFreeze();
  void RemoveLaserFreeze();

  float currentSpeed() const { return _currentSpeed; }
  int laserCount() const { return _laserCount; }

 protected:
  void OnStart() override;
  void OnDestroy() override;

 private:
  void OnControlStart();
  void OnControlEnd();
  void OnControlData();
  void SetSpeedAccordingLaserCount();
  Routine TurnToCamera();

  float _currentSpeed = 5.f;
  int _laserCount = 0;
  Ref<CharacterController> _character;
  bool subscribed_ = false;
};

}  // namespace haunt

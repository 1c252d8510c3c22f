#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Event.h"
#include "game/framework/Singleton.h"

namespace haunt {

// Turns a one-finger drag into a smoothed control vector and tells the ghost when
// control starts, carries a value, and ends. One per level.
class PlayerInput : public Singleton<PlayerInput> {
  HAUNT_TYPE(PlayerInput, Singleton<PlayerInput>)
 public:
  enum class InputMode { Common = 0, Delta = 1 };
  enum class UpdateMode { Update = 0, FixedUpdate = 1 };

  PlayerInput() { DontDestroyOnLoad = false; }  // it belongs to its level

  InputMode inputMode = InputMode::Common;
  UpdateMode updateMode = UpdateMode::FixedUpdate;
  float sensitivity = 1.f;
  int32_t integrationDeph = 1;
  float fadingAfterRelease = 0.f;

  Event<> OnControlStart;
  Event<> OnControlData;
  Event<> OnControlEnd;

  bool IsControlActive() const { return isControlActive_; }
  glm::vec2 ControlData() const { return controlData_; }
  bool IsFading() const { return fading_.running(); }

  void Initialize() override;

 protected:
  void OnUpdate() override;
  void OnDestroy() override;

 private:
  void DisableControl();
  glm::vec2 GetIntegratedData(glm::vec2 newRawData);
  void ResetIntagratedData();
  Routine ControlLoop();
  Routine ReleaseFading();

  bool isControlActive_ = false;
  glm::vec2 controlData_{0.f};
  RoutineHandle loop_;
  RoutineHandle fading_;
  std::vector<glm::vec2> window_;
  glm::vec2 movedSinceLastStep_{0.f};  // the first free touch's movement, in pixels
  bool subscribed_ = false;
};

}  // namespace haunt

#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"

namespace haunt {

// Plays an AnimatorController on its object: parameter values, the current state and
// its clip time. Advanced once per frame by the AnimationSystem (update phase, after
// the update hooks), only while enabled and active: clip time moves, the clip's events
// call their operation on every component of this object that registers a method of
// that name, then at most one transition is taken. A state starts at clip time 0; its
// events at 0 fire with its first advance (the next frame).
class Animator : public Component {
  HAUNT_TYPE(Animator, Component)
 public:
  std::string controller;  // resource path, e.g. "animators/Citizen"; loaded when created
  float speed = 1;

  // A stable id for a parameter name (32-bit FNV-1a).
  static int32_t StringToHash(std::string_view name);

  // Binds a controller (replacing the one from `controller`); parameters take their defaults.
  void SetController(const AnimatorController* c);
  const AnimatorController* controllerAsset() const { return asset_; }

  void SetFloat(std::string_view name, float v) { SetFloat(StringToHash(name), v, name); }
  void SetInteger(std::string_view name, int v) { SetInteger(StringToHash(name), v, name); }
  void SetBool(std::string_view name, bool v) { SetBool(StringToHash(name), v, name); }
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name), name); }
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name), name); }
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name), name); }
  int GetInteger(std::string_view name) const { return GetInteger(StringToHash(name), name); }
  // Bools, and triggers (set and not yet used up).
  bool GetBool(std::string_view name) const { return GetBool(StringToHash(name), name); }

  void SetFloat(int32_t id, float v, std::string_view name = {});
  void SetInteger(int32_t id, int v, std::string_view name = {});
  void SetBool(int32_t id, bool v, std::string_view name = {});
  void SetTrigger(int32_t id, std::string_view name = {});
  void ResetTrigger(int32_t id, std::string_view name = {});
  float GetFloat(int32_t id, std::string_view name = {}) const;
  int GetInteger(int32_t id, std::string_view name = {}) const;
  bool GetBool(int32_t id, std::string_view name = {}) const;

  // Jumps to the state now, at clip time 0; an unknown name logs a warning.
  void Play(std::string_view stateName);
  const std::string& currentStateName() const;
  bool IsInState(std::string_view name) const { return currentStateName() == name; }
  float stateTime() const { return float(time_); }  // seconds of clip time in this state
  // Clip cycles since the state started: 1.5 is halfway through the second loop.
  float normalizedTime() const;
  // The current state's pose for the renderer.
  AnimatorPose pose() const;

  // One frame of `dt` seconds (AnimationSystem calls it).
  void Advance(float dt);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Value {
    float f = 0;
    int i = 0;
    bool b = false;
  };
  int Param(int32_t id, std::string_view name, AnimatorParameterType want) const;
  void Warn(const std::string& key, const std::string& msg) const;
  void Enter(int state);
  void FireEvents(double from, double to);
  void CallEvent(const std::string& function);
  bool Holds(const AnimatorTransition& t) const;
  void TryTransition();

  const AnimatorController* asset_ = nullptr;
  std::vector<Value> values_;
  int state_ = -1;
  double time_ = 0;
  bool fresh_ = true;     // not advanced since it was entered
  unsigned entries_ = 0;  // counts state entries, so events can tell a change of state
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace haunt

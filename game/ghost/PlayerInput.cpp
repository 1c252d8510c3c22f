#include "game/ghost/PlayerInput.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_ENUM(PlayerInput::InputMode, {{"Common", 0}, {"Delta", 1}});
HAUNT_ENUM(PlayerInput::UpdateMode, {{"Update", 0}, {"FixedUpdate", 1}});

HAUNT_REGISTER(PlayerInput) {
  t.Field("inputMode", &PlayerInput::inputMode);
  t.Field("updateMode", &PlayerInput::updateMode);
  t.Field("sensitivity", &PlayerInput::sensitivity);
  t.Field("integrationDeph", &PlayerInput::integrationDeph);
  t.Field("fadingAfterRelease", &PlayerInput::fadingAfterRelease);
}

void PlayerInput::Initialize() {
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &PlayerInput::DisableControl);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &PlayerInput::DisableControl);
  subscribed_ = true;
  ResetIntagratedData();
  loop_ = StartRoutine(ControlLoop());
}

void PlayerInput::OnDestroy() {
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &PlayerInput::DisableControl);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &PlayerInput::DisableControl);
}

// The finger's movement is measured per frame, the loop steps per physics tick: summing the frames'
// movements between steps keeps a drag's travel the same at every frame rate (a tick sampling one
// frame's movement counted it twice or three times at low rates, and lost it at high ones).
void PlayerInput::OnUpdate() {
  Input& input = world().GetSystem<Input>();
  if (input.freeTouchCount() > 0) movedSinceLastStep_ += input.GetFreeTouch(0).deltaPosition;
}

void PlayerInput::DisableControl() {
  world().GetSystem<Input>().SetOnScreenControls(false);
  StopRoutine(loop_);
  // The fade is a routine of its own and would go on changing controlData_ after the loop has
  // stopped.
  StopRoutine(fading_);
}

glm::vec2 PlayerInput::GetIntegratedData(glm::vec2 newRawData) {
  // Dropping the oldest sample before adding the new one keeps the window's length fixed. With
  // four zeros in it, a first sample of 1 gives 0.25, so control builds up gradually.
  window_.erase(window_.begin());
  window_.push_back(newRawData);
  glm::vec2 sum{0.f};
  for (glm::vec2 v : window_) sum += v;
  return sum / float(window_.size());
}

void PlayerInput::ResetIntagratedData() {
  // A window below one sample would have nothing to average; one sample passes values through.
  window_.assign(size_t(std::max<int32_t>(1, integrationDeph)), glm::vec2(0.f));
}

Routine PlayerInput::ControlLoop() {
  Input& input = world().GetSystem<Input>();
  for (;;) {
    // Each step waits first: the loop starts in this component's first-frame hook, and a finger
    // already down then must reach listeners that subscribe in their own first-frame hooks (the
    // ghost's movement), which run after this one in the same frame.
    // One suspension point: the web toolchain's clang 14 crashes splitting a loop with two.
    co_await (updateMode == UpdateMode::FixedUpdate ? FixedTick() : NextFrame());
    const size_t touches = input.freeTouchCount();  // not those the UI took
    if (touches > 0 && !isControlActive_) {
      isControlActive_ = true;
      OnControlStart();
    }
    if (touches > 0 && input.stick().pressed()) {
      glm::vec2 raw = inputMode == InputMode::Delta
                          ? movedSinceLastStep_ * sensitivity * 100.f / input.screenWidth()
                          : input.stick().value() * sensitivity;
      controlData_ = GetIntegratedData(raw);
    }
    if (touches == 0 && isControlActive_ && !fading_.running()) {
      ResetIntagratedData();
      fading_ = StartRoutine(ReleaseFading());
    }
    if (isControlActive_) OnControlData();
    movedSinceLastStep_ = glm::vec2(0.f);
  }
}

Routine PlayerInput::ReleaseFading() {
  if (fadingAfterRelease > 0) {
    float remaining = fadingAfterRelease;
    const glm::vec2 decrement = controlData_ / fadingAfterRelease;
    Input& input = world().GetSystem<Input>();
    do {
      co_await NextFrame();
      if (input.freeTouchCount() > 0) co_return;  // touched again: control carries on
      const float dt = world().time().deltaTime;
      remaining -= dt;
      controlData_ -= decrement * dt;
    } while (remaining > 0);
  }
  controlData_ = glm::vec2(0.f);
  isControlActive_ = false;
  OnControlEnd();
}

}  // namespace haunt

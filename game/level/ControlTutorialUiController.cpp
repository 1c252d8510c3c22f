#include "game/level/ControlTutorialUiController.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/loop/Task.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(ControlTutorialUiController) {}

namespace {
// Abandoned (never resumes) once `owner` is destroyed, so a tutorial gone before the press says nothing.
Task<void> WaitForControlStartTask(Component* owner) {
  Input& input = owner->world().GetSystem<Input>();
  co_await WaitUntil([&input] { return input.PointerDown(); }, owner);
  GlobalEventsSystem::Invoke(GlobalEventType::ControlStart);
}
}  // namespace

void ControlTutorialUiController::OnCreate() {
  WaitForControlStartTask(this);
}

}  // namespace haunt

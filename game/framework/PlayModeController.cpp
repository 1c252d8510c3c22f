#include "game/framework/PlayModeController.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "game/framework/GameStartPoint.h"
#include "game/framework/ScenesSettings.h"
#include "game/framework/StartupState.h"

namespace haunt {

HAUNT_REGISTER(PlayModeController) {
  t.Field("GetBackHere", &PlayModeController::GetBackHere);
}

bool PlayModeController::IsForwardingToInitialization() {
  return World::Current().Statics<StartupState>().isForwardingToInitialization;
}

std::string& PlayModeController::GetBackToSceneName() {
  return World::Current().Statics<StartupState>().getBackToSceneName;
}

void PlayModeController::FinalizeForwarding() {
  auto& state = World::Current().Statics<StartupState>();
  state.isForwardingToInitialization = false;
  state.getBackToSceneName.clear();
}

void PlayModeController::OnCreate() {
  World& w = world();
  auto& state = w.Statics<StartupState>();
  if (state.isInitialized) return;
  state.isForwardingToInitialization = true;
  if (GetBackHere && w.activeScene()) state.getBackToSceneName = w.activeScene()->name();
  // Objects of this scene not yet placed are switched off too, so none of them starts. Objects kept
  // across loads are left alone: they are meant to outlive this scene and would come back switched off.
  for (GameObject* go : w.AllObjects(true))
    if (go->scene() != &w.persistentScene()) go->SetActive(false);
  w.GetSystem<SceneManager>().LoadSceneAsync(ScenesSettings::Required().InitializationScene,
                                             LoadSceneMode::Single);
}

}  // namespace haunt

/*
 * Decides which scene follows startup. OnCreate may fill GoToSceneName from the shared
 * StartupState, so it has to run before OnStart, which reads that name. A named scene loads at
 * once; otherwise the first scene from the settings loads in the background and waits for
 * StartScene.
 */
#include "game/framework/GameStartPoint.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "game/framework/PlayModeController.h"
#include "game/framework/ScenesSettings.h"
#include "game/framework/StartupState.h"

namespace haunt {

HAUNT_REGISTER(GameStartPoint) {
  t.Field("GoToSceneName", &GameStartPoint::GoToSceneName);
}

bool GameStartPoint::IsInitialized() {
  return World::Current().Statics<StartupState>().isInitialized;
}

void GameStartPoint::StartScene() {
  if (loadingSceneOperation_) loadingSceneOperation_->allowSceneActivation = true;
}

void GameStartPoint::OnCreate() {
  auto& state = world().Statics<StartupState>();
  // StartupState belongs to the world, so a later start point leaves here and keeps its own
  // GoToSceneName.
  if (state.isInitialized) return;
  state.isInitialized = true;
  if (state.isForwardingToInitialization) {
    GoToSceneName = state.getBackToSceneName;
    PlayModeController::FinalizeForwarding();
  }
}

void GameStartPoint::OnStart() {
  auto& scenes = world().GetSystem<SceneManager>();
  if (!GoToSceneName.empty()) {
    scenes.LoadSceneAsync(GoToSceneName, LoadSceneMode::Single);
    GoToSceneName.clear();
    return;
  }
  const ScenesSettings& settings = ScenesSettings::Required();
  if (!settings.autoStartLoading) return;
  loadingSceneOperation_ = scenes.LoadSceneAsync(settings.FirstScene, settings.loadFirstSceneMode);
  // Holds the loaded scene back until StartScene sets the flag to true. With no held load,
  // StartScene does nothing.
  if (loadingSceneOperation_) loadingSceneOperation_->allowSceneActivation = false;
}

}  // namespace haunt

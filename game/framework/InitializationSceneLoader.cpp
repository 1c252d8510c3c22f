#include "game/framework/InitializationSceneLoader.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Waits.h"
#include "game/framework/ScenesSettings.h"

namespace haunt {

HAUNT_REGISTER(InitializationSceneLoader) {
  t.Field("delay", &InitializationSceneLoader::delay);
}

void InitializationSceneLoader::OnCreate() {
  StartRoutine(LoadAfterDelay());
}

Routine InitializationSceneLoader::LoadAfterDelay() {
  co_await WaitForSeconds(delay);
  const std::string& scene = ScenesSettings::Required().InitializationScene;
  world().GetSystem<SceneManager>().LoadSceneAsync(scene, LoadSceneMode::Additive);
}

}  // namespace haunt

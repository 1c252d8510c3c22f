#include "game/framework/InitializationSceneLoader.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/World.h"
#include "engine/loop/Waits.h"
#include "game/framework/ScenesSettings.h"

namespace haunt {

namespace {
// The initialization scene is asked for once per world, however many loaders the data holds.
struct InitializationLoad {
  bool asked = false;
};
}  // namespace

HAUNT_REGISTER(InitializationSceneLoader) {
  t.Field("delay", &InitializationSceneLoader::delay);
}

void InitializationSceneLoader::OnCreate() {
  StartRoutine(LoadAfterDelay());
}

Routine InitializationSceneLoader::LoadAfterDelay() {
  co_await WaitForSeconds(delay);
  const ScenesSettings& settings = ScenesSettings::Required();
  const std::string& scene = settings.InitializationScene;
  auto& load = world().Statics<InitializationLoad>();
  if (load.asked) {
    world().log().Warning(
        "InitializationSceneLoader: the initialization scene is already being loaded; keep "
        "one loader in the loading scene");
    co_return;
  }
  // The loading scene holds this loader: naming it again would load it without end.
  const Scene* own = gameObject().scene();
  if (scene == settings.LoadingScene.sceneName || (own && scene == own->name())) {
    world().log().Error("ScenesSettings: InitializationScene \"" + scene +
                        "\" is the loading scene; name the scene that holds the service systems");
    co_return;
  }
  load.asked = true;
  world().GetSystem<SceneManager>().LoadSceneAsync(scene, LoadSceneMode::Additive);
}

}  // namespace haunt

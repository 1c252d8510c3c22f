/*
 * Registers the scene settings and the names of the load modes, so data can fill them in. Required
 * is for callers that cannot go on without the asset.
 */
#include "game/framework/ScenesSettings.h"

#include <stdexcept>

namespace haunt {

HAUNT_ENUM(LoadSceneMode, {{"Single", 0}, {"Additive", 1}});

HAUNT_REGISTER(SceneField) {
  t.Field("sceneName", &SceneField::sceneName);
}

HAUNT_REGISTER(ScenesSettings) {
  t.Field("LoadingScene", &ScenesSettings::LoadingScene);
  t.Field("InitializationScene", &ScenesSettings::InitializationScene);
  t.Field("FirstScene", &ScenesSettings::FirstScene);
  t.Field("autoStartLoading", &ScenesSettings::autoStartLoading);
  t.Field("loadFirstSceneMode", &ScenesSettings::loadFirstSceneMode);
}

// Throws instead of returning null, so callers such as PlayModeController use the result
// unchecked.
ScenesSettings& ScenesSettings::Required() {
  if (ScenesSettings* s = Instance()) return *s;
  throw std::runtime_error("ScenesSettings - settings asset is missing (" + ResourcePath() + ")");
}

}  // namespace haunt

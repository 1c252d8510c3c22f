#pragma once
#include "engine/assets/SceneLoadOperation.h"
#include "game/framework/SceneField.h"
#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// The three scenes of start-up and how the first gameplay scene is loaded.
class ScenesSettings : public StaticSettingsAsset<ScenesSettings> {
  HAUNT_TYPE(ScenesSettings, StaticSettingsAsset<ScenesSettings>)
 public:
  SceneField LoadingScene;
  SceneField InitializationScene;
  SceneField FirstScene;
  bool autoStartLoading = true;
  LoadSceneMode loadFirstSceneMode = LoadSceneMode::Single;

  // The instance, or std::runtime_error naming the missing asset.
  static ScenesSettings& Required();
};

}  // namespace haunt

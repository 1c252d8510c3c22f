#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Task.h"

namespace haunt {

class GameStartPoint;
class LoadingSceneProgressor;

// In the initialization scene: brings the service systems up in their fixed order behind the loading
// bar, switches on the project's own objects and lets the first gameplay scene in when the bar is full.
// The systems are found by registered type name, so this builds before (and without) the services.
class InitializationSequence : public Component {
  HAUNT_TYPE(InitializationSequence, Component)
 public:
  static constexpr float PROGRESS_DIVIDERS = 3.0f;
  static constexpr float PROGRESS_STEP_PLINTH_COMPONENT = 1.0f / 24.0f;
  static constexpr float PROGRESS_ALL_PLINTH = 1.0f / 3.0f;
  static constexpr float PROGRESS_PROJECT_SYSTEMS = 1.0f / 3.0f;

  Ref<GameObject> FXSource;
  Ref<GameObject> comboSource;
  Ref<GameObject> musicSource;
  Ref<GameObject> projectSystems;
  Ref<GameStartPoint> gameStartPoint;

  // Throws the start-up error for a system whose prerequisites are switched off.
  [[noreturn]] static void Error(const std::string& nameSystem);

 protected:
  void OnCreate() override;

 private:
  Task<void> InitializeSystems();
  Routine Finish();
};

}  // namespace haunt

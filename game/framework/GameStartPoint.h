#pragma once
#include <memory>
#include <string>

#include "engine/assets/SceneLoadOperation.h"
#include "engine/core/Component.h"

namespace haunt {

// In the initialization scene, inactive until the last phase of start-up: marks start-up as done and
// loads the first gameplay scene (held back until StartScene) or the scene a forward came from.
class GameStartPoint : public Component {
  HAUNT_TYPE(GameStartPoint, Component)
 public:
  // True once the first start point of the world has been created.
  static bool IsInitialized();

  std::string GoToSceneName;
  const std::shared_ptr<SceneLoadOperation>& LoadingSceneOperation() const { return loadingSceneOperation_; }
  // The pending load's progress, 0 without one.
  float ProgressLoading() const { return loadingSceneOperation_ ? loadingSceneOperation_->progress() : 0.f; }
  // Lets the pending load activate.
  void StartScene();

 protected:
  void OnCreate() override;
  void OnStart() override;

 private:
  std::shared_ptr<SceneLoadOperation> loadingSceneOperation_;
};

}  // namespace haunt

#pragma once
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Event.h"

namespace haunt {

class Scene;

enum class LoadSceneMode { Single, Additive };

// A scene load in flight, shared between the scene manager and whoever asked.
// Progress climbs over a few frames to 0.9 and waits there while activation is
// held back; activation happens at the end of a frame and brings it to 1.
class SceneLoadOperation {
 public:
  SceneLoadOperation(std::string sceneName, LoadSceneMode mode) : name_(std::move(sceneName)), mode_(mode) {}

  const std::string& sceneName() const { return name_; }
  LoadSceneMode mode() const { return mode_; }
  float progress() const { return progress_; }
  // True once activated, and also once failed (so waits on it end).
  bool isDone() const { return done_; }
  bool failed() const { return failed_; }
  // The activated scene; null before activation and after a failure.
  Scene* scene() const { return scene_; }

  // False holds the load at 0.9; setting it back lets it activate at the end of that frame.
  bool allowSceneActivation = true;
  // Raised once when the load ends: activated, or failed while activating.
  Event<SceneLoadOperation&> completed;

 private:
  friend class SceneManager;
  std::string name_;
  LoadSceneMode mode_;
  float progress_ = 0;
  int framesLoading_ = 0;
  bool done_ = false;
  bool failed_ = false;
  Scene* scene_ = nullptr;
  std::shared_ptr<const nlohmann::json> doc_;
  std::string file_;
};

}  // namespace haunt

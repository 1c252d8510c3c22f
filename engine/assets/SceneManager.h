#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SceneLoadOperation.h"
#include "engine/core/World.h"

namespace haunt {

// Loads scenes from <dataRoot>/scenes/<name>.json, single or additive, at once or
// over a few frames. A single load unloads every loaded scene (objects kept across
// loads live in the persistent scene and stay) and makes the new one active; an
// additive load only adds it. A scene whose file is missing or broken changes nothing.
class SceneManager : public WorldSystem {
 public:
  // Frames an async load takes to reach 0.9; activation may come at the end of the last one.
  static constexpr int kLoadFrames = 3;

  explicit SceneManager(World& world);
  ~SceneManager() override;

  // Builds and activates the scene now; false (logged) when it cannot be loaded.
  bool LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  // The file is read now; the scene is built and activated at the end of a later
  // frame. Loads activate in the order they were asked for.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(const std::string& name,
                                                     LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the scene's objects now (their hooks run); false when it is not loaded.
  bool UnloadScene(const std::string& name);

  Scene* activeScene() const { return world().activeScene(); }
  size_t sceneCount() const { return world().scenes().size(); }

  // (op, scene name, mode): "load" when a load is asked for, "activate" when a scene
  // activates, "unload" when one is unloaded.
  Event<const std::string&, const std::string&, LoadSceneMode> onSceneEvent;

  void EndOfFrame() override;

 private:
  bool Read(SceneLoadOperation& op);
  bool Activate(SceneLoadOperation& op);
  void Unload(Scene& scene);
  std::vector<std::shared_ptr<SceneLoadOperation>> pending_;
};

}  // namespace haunt

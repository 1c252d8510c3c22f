/*
 * Turns a scene name into live objects in two steps: Read parses the file into the operation, then
 * Activate builds the scene, unloads the old ones for a single load and runs the creation hooks.
 * LoadScene does both in one call, while LoadSceneAsync reads at once and queues the operation in
 * pending_ for EndOfFrame to activate in order of request. Building comes before unloading, so a
 * scene that fails to build leaves the loaded ones in place.
 */
#include "engine/assets/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/assets/DataPath.h"
#include "engine/assets/SceneBuilder.h"

namespace haunt {

SceneManager::SceneManager(World& world) : WorldSystem(world) {}
SceneManager::~SceneManager() = default;

bool SceneManager::Read(SceneLoadOperation& op) {
  // Raised before any check, so listeners also hear of loads that then fail.
  onSceneEvent.Invoke("load", op.name_, op.mode_);
  if (!data_path::IsValid(op.name_)) {
    world().log().Error("Scene name refused: \"" + op.name_ + "\"");
    return false;
  }
  op.file_ = data_path::FileOf(world().options().dataRoot, "scenes/" + op.name_);
  auto doc = std::make_shared<nlohmann::json>();
  switch (data_path::ReadJson(op.file_, *doc, world().log(), world().options().dataRoot)) {
    case data_path::ReadResult::Ok:
      op.doc_ = std::move(doc);
      return true;
    case data_path::ReadResult::Missing:
      world().log().Error("Scene \"" + op.name_ + "\" not found: " + op.file_);
      return false;
    case data_path::ReadResult::Malformed:
      return false;
  }
  return false;
}

void SceneManager::Unload(Scene& scene) {
  // Copied because the event is raised after the unload, when the scene's own string may be gone.
  const std::string name = scene.name();
  world().UnloadScene(scene);
  onSceneEvent.Invoke("unload", name, LoadSceneMode::Single);
}

bool SceneManager::Activate(SceneLoadOperation& op) {
  World& w = world();
  // Copied before CreateScene, so the unload loop below cannot reach the new scene.
  std::vector<Scene*> previous = w.scenes();
  Scene* before = w.activeScene();
  Scene& scene = w.CreateScene(op.name_);
  SceneBuilder builder(w, scene);
  if (!builder.BuildScene(*op.doc_, op.file_)) {
    w.UnloadScene(scene);  // empty by now: no hooks run
    w.SetActiveScene(before);
    return false;
  }
  if (op.mode_ == LoadSceneMode::Single) {
    for (Scene* s : previous)
      if (s->isLoaded()) Unload(*s);
    w.SetActiveScene(&scene);
  }
  // Objects that creation hooks make land in the active scene: for a single load that is the new one.
  builder.PlaceAll();
  op.scene_ = &scene;
  op.progress_ = 1;
  op.done_ = true;
  onSceneEvent.Invoke("activate", op.name_, op.mode_);
  return true;
}

bool SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  SceneLoadOperation op(name, mode);
  return Read(op) && Activate(op);
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(const std::string& name,
                                                                 LoadSceneMode mode) {
  auto op = std::make_shared<SceneLoadOperation>(name, mode);
  if (!Read(*op)) {
    // A failed read gives back an operation that is already done and never queued, so completed is
    // not raised for it.
    op->failed_ = true;
    op->done_ = true;
    return op;
  }
  pending_.push_back(op);
  return op;
}

bool SceneManager::UnloadScene(const std::string& name) {
  Scene* s = world().FindScene(name);
  if (!s || !s->isLoaded()) {
    world().log().Warning("UnloadScene: \"" + name + "\" is not loaded");
    return false;
  }
  Unload(*s);
  return true;
}

void SceneManager::EndOfFrame() {
  if (pending_.empty()) return;
  // Hooks run by an activation may ask for more loads: walk a snapshot.
  auto ops = pending_;
  bool blocked = false;  // a load held back keeps later ones waiting
  for (auto& op : ops) {
    // With kLoadFrames at 3 the calls report 0.3, 0.6 and 0.9, and the third may activate at once.
    // Loads waiting behind a blocked one still count their frames.
    if (op->framesLoading_ < kLoadFrames) ++op->framesLoading_;
    // Exactly 0.9 once loaded: callers compare against it.
    op->progress_ =
        op->framesLoading_ >= kLoadFrames ? 0.9f : 0.9f * float(op->framesLoading_) / float(kLoadFrames);
    if (blocked || op->framesLoading_ < kLoadFrames || !op->allowSceneActivation) {
      blocked = true;
      continue;
    }
    // Off the queue before any hook runs. The snapshot keeps the operation alive even if the
    // caller dropped its pointer.
    std::erase(pending_, op);
    if (!Activate(*op)) {
      op->failed_ = true;
      op->done_ = true;
    }
    op->completed.Invoke(*op);
  }
}

}  // namespace haunt

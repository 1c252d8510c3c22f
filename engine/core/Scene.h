#pragma once
#include <memory>
#include <string>
#include <vector>

namespace haunt {

class CoreKey;
class GameObject;
class World;

// A loaded scene: it owns its objects (creation order is the engine's order).
class Scene {
 public:
  Scene(World& world, std::string name, int handle)
      : world_(world), name_(std::move(name)), handle_(handle) {}
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  World& world() const { return world_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> RootObjects() const;
  // Every live object, in creation order.
  std::vector<GameObject*> Objects() const;
  size_t objectCount() const;
  // The first active object with this name, in creation order.
  GameObject* FindObject(const std::string& name) const;

  // --- the world's bookkeeping (engine/core) ---
  void MarkUnloaded(const CoreKey&) { loaded_ = false; }
  // Takes ownership of `go`, which now belongs to this scene.
  GameObject& Adopt(std::unique_ptr<GameObject> go, const CoreKey&);
  // Hands over `go` (null when this scene no longer holds it); its slot stays empty until Compact.
  std::unique_ptr<GameObject> Release(GameObject& go, const CoreKey&);
  // Drops the empty slots, keeping creation order.
  void Compact(const CoreKey&);

 private:
  World& world_;
  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;  // null slots are destroyed objects awaiting compaction
};

}  // namespace haunt

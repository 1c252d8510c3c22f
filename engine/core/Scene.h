#pragma once
#include <memory>
#include <string>
#include <vector>

namespace haunt {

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

 private:
  friend class World;
  World& world_;
  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> objects_;  // null slots are destroyed objects awaiting compaction
};

}  // namespace haunt

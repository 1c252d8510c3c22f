#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace haunt {

class CoreKey;
class Scene;
class World;

// A node of a scene: a name, an active switch, a layer, a transform and components.
class GameObject : public Object {
  HAUNT_TYPE(GameObject, Object)
 public:
  GameObject(World& world, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  World& world() const { return world_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer & 31; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  template <class T>
  T* AddComponent() {
    auto c = std::make_unique<T>();
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // By registered type; null when the type is unknown or abstract.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto* child : transform_.children())
      if (auto* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then up the parents.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const Transform* t = &transform_; t; t = t->parent()) {
      auto& go = t->gameObject();
      if (!includeInactive && !go.activeInHierarchy()) continue;
      if (auto* c = go.template GetComponent<T>()) return c;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Called by Transform::SetParent.
  void OnParentChanged();

  // --- the world's bookkeeping (engine/core) ---
  void SetSceneSlot(Scene* scene, size_t index, const CoreKey&) {
    scene_ = scene;
    sceneIndex_ = index;
  }
  size_t sceneSlot(const CoreKey&) const { return sceneIndex_; }
  // Marks this object and its descendants placed and runs the hooks of becoming active.
  void PlaceTree(const CoreKey&);
  bool tearingDown() const { return destroying_; }
  // True the first time only: each object's teardown runs once.
  bool BeginTeardown(const CoreKey&) { return !std::exchange(destroying_, true); }
  // Hands over every component (teardown: they are already hooked and unlisted next).
  std::vector<std::unique_ptr<Component>> TakeComponents(const CoreKey&);
  // Hands over one component; null when this object does not hold it.
  std::unique_ptr<Component> DetachComponent(Component& c, const CoreKey&);
  // The last step of teardown: inactive, and none through every Ref.
  void FinishTeardown(const CoreKey& key) {
    activeInHierarchy_ = false;
    MarkDestroyed(key);
  }

 private:
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto* child : transform_.children()) child->gameObject().CollectInChildren(out, includeInactive);
  }

  World& world_;
  std::string name_;
  Scene* scene_ = nullptr;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // becomes true once the object is placed in a scene
  bool placed_ = false;
  bool destroying_ = false;  // its teardown has begun
  size_t sceneIndex_ = 0;
  int layer_ = 0;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}

}  // namespace haunt

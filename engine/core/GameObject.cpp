/*
 * Keeps an object's active state in step with its ancestors and owns its components. An object
 * counts as active once it is placed, switched on, not destroyed and under an active parent or
 * none. UpdateActiveInHierarchy works this out, brings the components in line through CreateOnce
 * and Refresh, then goes on to the children. Hooks run in the middle of that walk and can change
 * what is being walked.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/CoreKey.h"

namespace haunt {

HAUNT_REGISTER(GameObject) {}
HAUNT_REGISTER(Component) {}

GameObject::GameObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool on) {
  if (destroyed() || activeSelf_ == on) return;
  activeSelf_ = on;
  const Transform* p = transform_.parent();
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::OnParentChanged() {
  const Transform* p = transform_.parent();
  // A child belongs to its parent's scene, which frees it along with the parent.
  if (p && p->gameObject().scene_ && p->gameObject().scene_ != scene_)
    world_.MoveTree(*this, *p->gameObject().scene_, CoreKey{});
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  const CoreKey key{};
  bool now = placed_ && parentActive && activeSelf_ && !destroyed();
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Hooks may add or destroy components: walk a snapshot.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c || &c->gameObject() != this) continue;
      // CreateOnce returns true when OnCreate has just run, and that hook may have destroyed the
      // component; the Ref is then empty.
      if (now && c->CreateOnce(key) && !r) continue;
      c->Refresh(key);
      // Disabling one component leaves its routines going, but deactivating the object stops them,
      // unless a hook has already switched the object back on.
      if (!now && activeInHierarchy_ == now) c->StopAllRoutines();
    }
  }
  if (destroyed()) return;
  auto children = transform_.children();
  for (auto* child : children) child->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  const CoreKey key{};
  Component* raw = c.get();
  raw->AttachTo(*this, key);
  components_.push_back(std::move(c));
  world_.RegisterComponent(raw, key);
  if (!activeInHierarchy_) return;
  Ref<Component> alive(raw);
  raw->CreateOnce(key);
  if (alive) raw->Refresh(key);
}

void GameObject::PlaceTree(const CoreKey&) {
  // The whole tree is marked before any hook runs; a child still unplaced when the update reaches
  // it would stay inactive.
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->placed_ = true;
    for (auto* c : g->transform_.children()) stack.push_back(&c->gameObject());
  }
  const Transform* p = transform_.parent();
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

std::vector<std::unique_ptr<Component>> GameObject::TakeComponents(const CoreKey&) {
  auto comps = std::move(components_);
  components_.clear();
  return comps;
}

std::unique_ptr<Component> GameObject::DetachComponent(Component& c, const CoreKey&) {
  // Ownership passes to the caller; a component that is not in this object's list gives null.
  auto it = std::find_if(components_.begin(), components_.end(), [&](auto& p) { return p.get() == &c; });
  if (it == components_.end()) return nullptr;
  auto owned = std::move(*it);
  components_.erase(it);
  return owned;
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  // The IsA test is what makes the static_cast below valid.
  if (!type.create || !type.IsA(Component::StaticType())) return nullptr;
  auto obj = type.create();
  auto* c = static_cast<Component*>(obj.release());
  Attach(std::unique_ptr<Component>(c));
  return c;
}

}  // namespace haunt

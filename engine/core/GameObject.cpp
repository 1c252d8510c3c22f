#include "engine/core/GameObject.h"

#include "engine/core/World.h"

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
    world_.MoveTree(*this, *p->gameObject().scene_);
  UpdateActiveInHierarchy(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = placed_ && parentActive && activeSelf_ && !destroyed();
  if (now != activeInHierarchy_) {
    activeInHierarchy_ = now;
    // Hooks may add or destroy components: walk a snapshot.
    std::vector<Ref<Component>> comps;
    comps.reserve(components_.size());
    for (auto& c : components_) comps.emplace_back(c.get());
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c || c->owner_ != this) continue;
      if (now && !c->created_) {
        c->created_ = true;
        world_.CallHook(c, "OnCreate", [c] { c->OnCreate(); });
        if (!r) continue;
      }
      c->Refresh();
      if (!now && activeInHierarchy_ == now) c->StopAllRoutines();
    }
  }
  if (destroyed()) return;
  auto children = transform_.children();
  for (auto* child : children) child->gameObject().UpdateActiveInHierarchy(activeInHierarchy_);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->owner_ = this;
  components_.push_back(std::move(c));
  world_.RegisterComponent(raw);
  if (!activeInHierarchy_) return;
  raw->created_ = true;
  Ref<Component> alive(raw);
  world_.CallHook(raw, "OnCreate", [raw] { raw->OnCreate(); });
  if (alive) raw->Refresh();
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create || !type.IsA(Component::StaticType())) return nullptr;
  auto obj = type.create();
  auto* c = static_cast<Component*>(obj.release());
  Attach(std::unique_ptr<Component>(c));
  return c;
}

}  // namespace haunt

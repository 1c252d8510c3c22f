#pragma once
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/loop/Task.h"
#include "game/framework/PlinthSystem.h"
#include "game/services/Resource.h"
#include "game/services/ResourceValue.h"

namespace haunt {

// Thrown (after the error is logged) when an operation finds no matching resource.
struct NoSuchResource : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A change subscriber: a receiver and its method, a free function, or a
// callable under a tag. Unsubscribing with an equal one removes the most
// recently added match.
class ResourceChangeHandler {
 public:
  template <class R, class C>
  requires std::is_base_of_v<C, R> ResourceChangeHandler(R* receiver, void (C::*method)(int))
      : add_([r = static_cast<C*>(receiver), method](Event<int>& e) { e.Add(r, method); }),
        remove_([r = static_cast<C*>(receiver), method](Event<int>& e) { e.Remove(r, method); }) {}
  ResourceChangeHandler(void (*fn)(int))
      : add_([fn](Event<int>& e) { e.Add(fn); }), remove_([fn](Event<int>& e) { e.Remove(fn); }) {}
  ResourceChangeHandler(const void* tag, std::function<void(int)> fn)
      : add_([tag, fn](Event<int>& e) { e.Add(tag, fn); }),
        remove_([tag](Event<int>& e) { e.Remove(tag); }) {}

  void AddTo(Event<int>& e) const { add_(e); }
  void RemoveFrom(Event<int>& e) const { remove_(e); }

 private:
  std::function<void(Event<int>&)> add_;
  std::function<void(Event<int>&)> remove_;
};

// The registry of persistent resources: one object per concrete Resource class,
// found through the type registry when the system is initialized.
class ResourcesSystem : public PlinthSystem<ResourcesSystem> {
  HAUNT_TYPE(ResourcesSystem, PlinthSystem<ResourcesSystem>)
 public:
  Task<void> InitializeAsync() override;

  // Generic forms match the first resource that is a T (subclasses included);
  // data forms match the resource whose exact class is the referenced one.
  template <class T>
  void AddResource(int count) {
    AddResource(Find<T>(), count);
  }
  void AddResource(const ResourceValue& v) { AddResource(Find(v.resourceType), v.value); }
  template <class T>
  void TakeResource(int count) {
    TakeResource(Find<T>(), count);
  }
  void TakeResource(const ResourceValue& v) { TakeResource(Find(v.resourceType), v.value); }
  template <class T>
  void SetResource(int count) {
    SetResource(Find<T>(), count, T::StaticType().name());
  }
  void SetResource(const ResourceValue& v) { SetResource(Find(v.resourceType), v.value); }

  template <class T>
  int GetResourceCount() const {
    return CountOf(Find<T>(), T::StaticType().name());
  }
  int GetResourceCount(const ResourceTypeRef& type) const { return CountOf(Find(type), type.ToString()); }

  template <class T>
  void SubscribeResourceChange(const ResourceChangeHandler& h) {
    SubscribeResourceChange(Find<T>(), h);
  }
  void SubscribeResourceChange(const ResourceTypeRef& type, const ResourceChangeHandler& h) {
    SubscribeResourceChange(Find(type), h);
  }
  template <class T>
  void UnsubscribeResourceChange(const ResourceChangeHandler& h) {
    UnsubscribeResourceChange(Find<T>(), h);
  }
  void UnsubscribeResourceChange(const ResourceTypeRef& type, const ResourceChangeHandler& h) {
    UnsubscribeResourceChange(Find(type), h);
  }

  // The registry in discovery order; empty before initialization.
  std::vector<Resource*> resources() const;

 private:
  template <class T>
  Resource* Find() const {
    if (!resources_) return nullptr;
    for (auto& r : *resources_)
      if (dynamic_cast<T*>(r.get())) return r.get();
    return nullptr;
  }
  Resource* Find(const ResourceTypeRef& type) const;

  void AddResource(Resource* r, int count);
  void TakeResource(Resource* r, int count);
  void SetResource(Resource* r, int count, const std::string& typeName = {});
  void SubscribeResourceChange(Resource* r, const ResourceChangeHandler& h);
  void UnsubscribeResourceChange(Resource* r, const ResourceChangeHandler& h);
  int CountOf(Resource* r, const std::string& typeName) const;
  // Logs "There's no such resource!" and throws it as NoSuchResource when `r` is absent.
  static void Require(const Resource* r, const std::string& typeName);

  std::unique_ptr<std::vector<std::unique_ptr<Resource>>> resources_;
};

}  // namespace haunt

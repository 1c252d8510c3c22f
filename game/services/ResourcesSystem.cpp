/*
 * Creates one object per resource class, loads the saved values and routes each operation to the
 * right object. Public calls look the resource up and pass the pointer, null included, to a
 * private overload, where Require stops the call if nothing was found. Until InitializeAsync has
 * filled resources_, every lookup gives null, so operations log an error and throw.
 */
#include "game/services/ResourcesSystem.h"

#include "game/framework/DebugSystem.h"

namespace haunt {

HAUNT_REGISTER(ResourcesSystem) {}

Task<void> ResourcesSystem::InitializeAsync() {
  // Taken before the thread switch because the system may be gone when the coroutine resumes; it
  // is tested again before any member is touched.
  Ref<ResourcesSystem> self(this);
  co_await SwitchToWorker{};
  // The type table is filled before main and never changes, so the worker may
  // read it; the new objects are not seen by anyone until we are back.
  auto found = std::make_unique<std::vector<std::unique_ptr<Resource>>>();
  for (const TypeInfo* type : TypeRegistry::DerivedFrom(Resource::StaticType())) {
    std::unique_ptr<Object> obj = type->create();
    // Ownership passes to the list only after the cast succeeds. Otherwise obj still owns the
    // object and deletes it at the end of the pass; a null obj is simply skipped.
    if (auto* r = dynamic_cast<Resource*>(obj.get())) {
      obj.release();
      found->emplace_back(r);
    }
  }
  // Members are written and saved values loaded only after this return from the worker.
  co_await WaitForUpdate{};
  if (!self) co_return;
  resources_ = std::move(found);
  for (auto& r : *resources_) r->GetSavedValue();
  co_await PlinthSystem<ResourcesSystem>::InitializeAsync();
}

// Builds a new list of borrowed pointers; the objects still belong to resources_.
std::vector<Resource*> ResourcesSystem::resources() const {
  std::vector<Resource*> out;
  if (resources_)
    for (auto& r : *resources_) out.push_back(r.get());
  return out;
}

// Compares exact classes, unlike the template Find, which also accepts a subclass.
Resource* ResourcesSystem::Find(const ResourceTypeRef& type) const {
  if (!resources_) return nullptr;
  for (auto& r : *resources_)
    if (type.Matches(*r)) return r.get();
  return nullptr;
}

// Returns only when r is not null, so callers may dereference it straight afterwards.
void ResourcesSystem::Require(const Resource* r, const std::string& typeName) {
  if (r) return;
  std::string msg = "ResourcesSystem - There's no such resource! Type = " + typeName;
  DebugSystem::LogError(msg);
  throw NoSuchResource(msg);
}

namespace {

// "ResourcesSystem - <operation> (<class> <count>)", when plinth messages are on.
void Announce(const char* operation, const std::string& typeName, int count) {
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log(std::string("ResourcesSystem - ") + operation + " (" + typeName + " " +
                     std::to_string(count) + ")");
}

}  // namespace

void ResourcesSystem::AddResource(Resource* r, int count) {
  Require(r, {});
  Announce("AddResource", r->Type().name(), count);
  r->Add(count);
}

void ResourcesSystem::TakeResource(Resource* r, int count) {
  Require(r, {});
  Announce("TakeResource", r->Type().name(), count);
  r->Take(count);
}

void ResourcesSystem::SetResource(Resource* r, int count, const std::string& typeName) {
  Require(r, typeName);
  // The generic form passes the name of the requested class, which may be a base of the one found;
  // the data form passes none, so the resource's own class is logged.
  Announce("SetResource", typeName.empty() ? r->Type().name() : typeName, count);
  r->Set(count);
}

void ResourcesSystem::SubscribeResourceChange(Resource* r, const ResourceChangeHandler& h) {
  Require(r, {});
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log("ResourcesSystem - Subscribe to change Resource " + r->Type().name());
  h.AddTo(r->OnResourceCountChanged);
}

void ResourcesSystem::UnsubscribeResourceChange(Resource* r, const ResourceChangeHandler& h) {
  Require(r, {});
  if (DebugSystem::EnablePlinthMessages())
    DebugSystem::Log("ResourcesSystem - Unsubscribe from change Resource " + r->Type().name());
  h.RemoveFrom(r->OnResourceCountChanged);
}

int ResourcesSystem::CountOf(Resource* r, const std::string& typeName) const {
  Require(r, typeName);
  return r->GetCurrentValue();
}

}  // namespace haunt

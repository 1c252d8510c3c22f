/*
 * Runs the calls wired up in scene data, and carries them to and from JSON and into copies. Each
 * call stores a method name, which Invoke looks up on the target's actual type every time it runs.
 * Only these data calls are read, written and cloned; listeners added by code stay with the
 * HookList they were added to.
 */
#include "engine/core/HookList.h"

#include <nlohmann/json.hpp>

#include "engine/core/CallChain.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace haunt {

void HookList::Invoke() const {
  World* world = World::CurrentOrNull();
  auto snapshot = calls;  // a call may change the list it came from
  for (auto& call : snapshot) {
    Object* target = call.target.Get();
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = target ? target->Type().FindMethod(call.method, &owner) : nullptr;
    if (!m || !owner->fromObject) {
      if (world)
        world->log().Warning("hook call " + call.method +
                             " skipped: " + (target ? "no such method" : "no target"));
      continue;
    }
    CallChain chain(world, [&] {
      const GameObject* go = dynamic_cast<const GameObject*>(target);
      if (auto* c = dynamic_cast<const Component*>(target)) go = &c->gameObject();
      return "hook call " + target->Type().name() + "." + call.method +
             (go ? " on \"" + CallChain::PathOf(*go) + "\"" : std::string());
    });
    // The method expects a pointer to the type that owns it, which may differ from the Object
    // address, so fromObject converts it first.
    if (chain) m->call(owner->fromObject(target));
  }
  listeners.Invoke();
}

void FieldTraits<HookList>::Read(void* f, const Json& j, ReadContext& c) {
  auto& hook = *static_cast<HookList*>(f);
  if (!j.is_array()) {
    c.Error("expected a list of {\"target\": ..., \"method\": ...} calls");
    return;
  }
  // Sized once up front because the callbacks below keep pointers into the list. A malformed entry
  // stays as an empty call, which Invoke skips with a warning.
  hook.calls.assign(j.size(), {});
  for (size_t i = 0; i < j.size(); ++i) {
    c.path.push_back(std::to_string(i));
    const Json& e = j[i];
    if (!e.is_object() || !e.contains("target") || !e.contains("method") || !e["method"].is_string()) {
      c.Error("expected {\"target\": ..., \"method\": \"Name\"}");
    } else {
      hook.calls[i].method = e["method"].get<std::string>();
      c.path.push_back("target");
      HookCall* call = &hook.calls[i];
      c.ResolveRef(e["target"], Object::StaticType(), [call](Object* o) { call->target = Ref<Object>(o); });
      c.path.pop_back();
    }
    c.path.pop_back();
  }
}

void FieldTraits<HookList>::Write(const void* f, Json& o, WriteContext& c) {
  auto& hook = *static_cast<const HookList*>(f);
  o = Json::array();
  for (auto& call : hook.calls) {
    Json target;
    c.RefToJson(call.target.Get(), target);
    o.push_back({{"target", target}, {"method", call.method}});
  }
}

void FieldTraits<HookList>::Clone(void* d, const void* s, CloneContext& c) {
  auto& dst = *static_cast<HookList*>(d);
  auto& src = *static_cast<const HookList*>(s);
  dst.calls.clear();
  for (auto& call : src.calls) {
    // A lost target becomes none but its call is kept, so order and count match the source.
    Object* t = call.target.Get();
    dst.calls.push_back({Ref<Object>(t ? c.Remap(t) : nullptr), call.method});
  }
}

}  // namespace haunt

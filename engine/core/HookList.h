#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/TypeRegistry.h"

namespace haunt {

// One designer-wired call: a registered parameterless method on an object.
struct HookCall {
  Ref<Object> target;
  std::string method;
};

// A designer-wired effect hook (OnDamageFx and the like): calls filled in scene
// data, plus listeners that code adds. Invoke runs the data calls in order, then
// the code listeners. A call whose target is gone or lacks the method is skipped
// with a warning; the code never relies on what a hook does.
class HookList {
 public:
  std::vector<HookCall> calls;
  Event<> listeners;

  void Invoke() const;
  bool empty() const { return calls.empty() && listeners.empty(); }
};

template <>
struct FieldTraits<HookList> {
  static constexpr FieldKind kind = FieldKind::Hook;
  static void Read(void* f, const Json& j, ReadContext& c);
  static void Write(const void* f, Json& o, WriteContext& c);
  static void Clone(void* d, const void* s, CloneContext& c);
};

}  // namespace haunt

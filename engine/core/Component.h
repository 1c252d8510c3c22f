#pragma once
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/TypeRegistry.h"
#include "engine/loop/Routine.h"

namespace haunt {

class CoreKey;
class GameObject;
class Transform;
class World;
class Collider;

// Behaviour attached to a game object. Hooks run in this order over a life:
// OnCreate (when the object first becomes active), OnEnable, OnStart (before the
// first update after enabling), per-frame hooks, OnDisable, OnDestroy.
class Component : public Object {
  HAUNT_TYPE(Component, Object)
 public:
  Component();
  ~Component() override;
  using HookRoot = Component;  // where the hooks are first declared (see HooksOverriddenBy)

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const { return live_; }

  template <class T>
  T* GetComponent() const;

  // Runs the routine's first step now, then resumes it at each wait.
  RoutineHandle StartRoutine(Routine r);
  void StopRoutine(const RoutineHandle& r);
  void StopAllRoutines();
  size_t runningRoutines() const;

  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void OnUpdate() {}
  virtual void OnFixedUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerLeave(Collider&) {}

  // Whether the world calls its per-frame hooks: enabled, active and started.
  bool runsFrameHooks() const { return live_ && started_; }

  // --- the life the world and the owning object drive (engine/core) ---
  // Where the world lists it; kept here so that unlisting costs no search.
  struct WorldSlots {
    uint32_t all = 0;
    uint32_t hooks[3] = {~0u, ~0u, ~0u};  // in the fixed, update and late lists
  };
  WorldSlots& worldSlots(const CoreKey&) { return slots_; }
  void AttachTo(GameObject& owner, const CoreKey&) { owner_ = &owner; }
  // Runs OnCreate unless it has run; false when it had.
  bool CreateOnce(const CoreKey&);
  // Brings OnEnable/OnDisable in line with enabled + active, queueing OnStart after a first enable.
  void Refresh(const CoreKey&);
  // Runs OnStart when it is due (queued by Refresh).
  void RunStart(const CoreKey&);
  // True the first time only; from then on Refresh disables it and hooks stay away.
  bool BeginTeardown(const CoreKey&) { return !std::exchange(destroying_, true); }
  void RunDestroyHook(const CoreKey&);

 private:
  struct Routines;
  // The flags come first: they fill the padding after Object's members. The whole base stays
  // within 56 bytes, so a subclass's first fields share its first cache line: a hook that reads
  // the vtable and its own state touches one line.
  bool enabled_ = true;
  bool created_ = false;  // OnCreate has run
  bool live_ = false;     // between OnEnable and OnDisable
  bool started_ = false;  // OnStart has run
  bool startQueued_ = false;
  bool destroying_ = false;
  GameObject* owner_ = nullptr;
  WorldSlots slots_;
  std::unique_ptr<Routines> routines_;  // made by the first StartRoutine: few components run any
};

// The lists a hook pass walks; read at each step, since a hook may add to them or null an entry.
// An entry of a hook list: the component (null once it goes) and the runner the world picks for
// it: the class's direct runner, the virtual call, or a skip while it does not run its frame
// hooks. A pass so reads a component only to call it.
struct FrameHookEntry {
  Component* component;
  FrameHookRunner run;
};
// A pass over entries unchanged since the last one follows the runs of entries that share a runner,
// as they were then, and calls the components listed side by side: 8 bytes an entry and no check of
// each runner. Any change to the entries sets `changed`, and the pass goes on checking each entry.
struct FrameHookList {
  struct Run {
    size_t begin, end;
    FrameHookRunner run;
  };
  std::vector<FrameHookEntry> entries;
  std::vector<Component*> components;  // entries' components, as the runs were taken
  std::vector<Run> runs;
  bool changed = true;
  bool passing = false;  // a pass is under way (a hook may step the world again)
};
struct FrameHookPass {
  const std::vector<FrameHookEntry>& list;  // read at each step: a hook may add to it
  // Set while the pass follows the runs: [begin, end) are then known to share the runner called.
  Component* const* components;
  const bool& changed;
};

// Reports what a directly called per-frame hook threw, as the world reports any hook's error.
void ReportFrameHookError(Component& c, int hook, std::exception_ptr e);

template <class T, int K>
void CallFrameHookDirect(Component* c) {
  try {
    T::template CallFrameHook<T, K>(static_cast<T*>(c));
  } catch (...) {
    ReportFrameHookError(*c, K, std::current_exception());
  }
}

template <class T, int K>
size_t RunFrameHooksDirect(FrameHookPass& pass, size_t i, size_t end) {
  if (Component* const* cs = pass.components) {
    for (; i < end && !pass.changed; ++i) CallFrameHookDirect<T, K>(cs[i]);
    return i;
  }
  for (; i < end; ++i) {
    const FrameHookEntry& e = pass.list[i];
    if (e.run != &RunFrameHooksDirect<T, K>) break;
    CallFrameHookDirect<T, K>(e.component);
  }
  return i;
}

template <class T>
FrameHookRunner ComponentFrameHookRunner(int hook) {
  switch (hook) {
    case 0:
      if constexpr (T::template HasDirectFrameHook<T, 0>()) return &RunFrameHooksDirect<T, 0>;
      break;
    case 1:
      if constexpr (T::template HasDirectFrameHook<T, 1>()) return &RunFrameHooksDirect<T, 1>;
      break;
    case 2:
      if constexpr (T::template HasDirectFrameHook<T, 2>()) return &RunFrameHooksDirect<T, 2>;
      break;
  }
  return nullptr;
}

}  // namespace haunt

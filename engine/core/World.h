#pragma once
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/log/Logger.h"
#include "engine/loop/Scheduler.h"
#include "engine/loop/Time.h"

namespace haunt {

// A per-world service plugged into the player loop (physics, navigation, tweens...).
// Hooks run after the components' own hooks of the same phase, in creation order of the systems.
class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  World& world() const { return world_; }
  virtual void FixedStep() {}  // after fixed-update hooks: physics and trigger reports
  virtual void SampleInput() {}
  virtual void EarlyUpdate() {}  // after update hooks, before resumed waits (tweens)
  virtual void Update() {}       // after resumed waits (animators, agents)
  virtual void LateUpdate() {}   // after late-update hooks
  virtual void Render() {}
  virtual void EndOfFrame() {}

 private:
  World& world_;
};

std::string DefaultDataRoot();

// A constant address per type: the key of the world's system and statics tables.
template <class T>
struct TypeKeyOf {
  static constexpr char key = 0;
};
template <class T>
const void* TypeKey() {
  return &TypeKeyOf<T>::key;
}

struct WorldOptions {
  uint64_t seed = 1;
  // Wait at the end of each frame for worker hops to reach their return point,
  // so continuations land on the same frame in every run.
  bool waitForWorkers = true;
  // False where threads cannot be started (the browser): hops are queued and run on the
  // main thread, as the worker would run them, where the loop waits for workers.
  bool workerThread = true;
  bool headless = true;
  // Where resources, scenes and templates are read from: $HAUNT_DATA when set
  // (the test runner sets it), else "data".
  std::string dataRoot = DefaultDataRoot();
  // The preference store's file; ":memory:" keeps it in memory (tests).
  std::string prefsPath = ":memory:";
  // The persistent data folder for saved files; empty means the user's default.
  std::string dataFolder;
};

// The running game: scenes and their objects, time, the player loop and every
// piece of per-world state. One exists at a time; World::Current() reaches it.
class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  const WorldOptions& options() const { return options_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Random& random() { return random_; }
  Logger& log() { return log_; }

  // --- scenes -------------------------------------------------------------
  Scene& CreateScene(const std::string& name);
  Scene* FindScene(const std::string& name) const;
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* s) { active_ = s; }
  // Objects marked to survive scene loads live here.
  Scene& persistentScene() { return *persistent_; }
  // Loaded scenes in load order, the persistent scene excluded.
  std::vector<Scene*> scenes() const;
  // Destroys every object of the scene now and forgets it.
  void UnloadScene(Scene& s);

  // --- objects ------------------------------------------------------------
  // A new active object at the root of `scene` (the active scene when null).
  GameObject& CreateObject(const std::string& name, Scene* scene = nullptr);
  // Creates the object without placing it: no hooks run until Place().
  GameObject& CreateObjectUnplaced(const std::string& name, Scene& scene);
  // Runs creation and enable hooks of a tree built with CreateObjectUnplaced.
  void Place(GameObject& root);
  void KeepAcrossLoads(GameObject& go);
  void Destroy(Object* obj);     // at the end of the frame
  void DestroyNow(Object* obj);  // hooks run now; memory goes at a safe point

  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroyed() && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->destroyed() && (includeInactive || c->gameObject().activeInHierarchy()))
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  std::vector<GameObject*> AllObjects(bool includeInactive = false) const;
  GameObject* FindObject(const std::string& name) const;  // first active by name

  // --- systems and per-world state ------------------------------------------
  template <class T>
  T& GetSystem() {
    if (auto* s = FindSystem<T>()) return *s;
    auto sys = std::make_unique<T>(*this);
    T* raw = sys.get();
    systems_.push_back(std::move(sys));
    systemIndex_[TypeKey<T>()] = raw;
    return *raw;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(TypeKey<T>());
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // State behind a type's static accessors; fresh in every world.
  template <class T>
  T& Statics() {
    auto& slot = statics_[TypeKey<T>()];
    if (!slot) slot = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
    return *static_cast<T*>(slot.get());
  }

  // --- the loop -------------------------------------------------------------
  // One frame of `dt` seconds of unscaled time.
  void Step(double dt);
  // Runs `fn` at the end of the current frame (after end-of-frame waits).
  void AtEndOfFrame(std::function<void()> fn) { endOfFrameCalls_.push_back(std::move(fn)); }
  // Reports an error that escaped a hook, routine or task.
  void ReportUnhandled(const std::string& where, std::exception_ptr e);
  // Runs a component hook, reporting what it throws.
  template <class F>
  void CallHook(Component* c, const char* hook, F&& f) {
    try {
      f();
    } catch (...) {
      ReportUnhandled(c->Type().name() + "." + hook, std::current_exception());
    }
  }

  // Where routines and tasks wait (engine/loop); the entry points below forward to it.
  Scheduler& scheduler() { return *scheduler_; }
  void Schedule(const std::shared_ptr<Resumable>& who, WaitRequest req) {
    scheduler_->Schedule(*who, std::move(req));
  }
  void PostToWorker(const std::shared_ptr<Resumable>& who) { scheduler_->PostToWorker(who); }
  void PostToMainNextFrame(const std::shared_ptr<Resumable>& who) { scheduler_->PostToMainNextFrame(who); }
  void Resume(const std::shared_ptr<Resumable>& who) { scheduler_->Resume(who); }
  bool OnMainThread() const { return scheduler_->OnMainThread(); }
  size_t pendingWaits() const { return scheduler_->pendingWaits(); }

  // --- called by objects and components (engine/core) ---
  // Lists a new component: in creation order, and in the lists of the per-frame hooks it has.
  void RegisterComponent(Component* c, const CoreKey&);
  // OnStart runs before the next updates.
  void QueueStart(Component* c, const CoreKey&) { startQueue_.emplace_back(c); }
  // Hands `top` and its descendants to `to`, which then owns them.
  void MoveTree(GameObject& top, Scene& to, const CoreKey&);
  // Copies the component's runsFrameHooks() into its hook lists (after it enables, starts or disables).
  void SyncFrameHooks(Component& c, const CoreKey&);

 private:
  void Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }
  void DestroyObjectTree(GameObject& go);
  void DestroyComponent(Component& c);
  void RunStarts();
  void Compact();
  // Takes a going component out of the component and hook lists.
  void Unlist(Component& c);
  void RunHook(int list) {
    if (!hookLists_[list].entries.empty()) RunHookPass(list);
  }
  void RunHookPass(int list);

  WorldOptions options_;
  Time time_;
  Random random_;
  Logger log_;
  World* previous_ = nullptr;
  std::vector<std::unique_ptr<Scene>> sceneList_;
  std::vector<std::unique_ptr<Scene>> deadScenes_;
  double fixedAccumulator_ = 0;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<Component*> components_;  // creation order; null slots compacted at frame end
  // Per hook (fixed, update, late update): the components whose class overrides it, in
  // creation order, so a frame calls only hooks that do something.
  FrameHookList hookLists_[3];
  std::vector<Ref<Component>> startQueue_;  // weak: a queued component may be freed first
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::function<void()>> endOfFrameCalls_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  bool needsCompact_ = false;

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  // Keyed by TypeKey: hashing a pointer, not a type's name, so per-frame look-ups stay cheap.
  std::unordered_map<const void*, WorldSystem*> systemIndex_;
  std::unordered_map<const void*, std::shared_ptr<void>> statics_;

  std::unique_ptr<Scheduler> scheduler_;
};

}  // namespace haunt

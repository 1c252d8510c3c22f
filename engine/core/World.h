#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/log/Logger.h"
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
    systemIndex_[typeid(T)] = raw;
    return *raw;
  }
  template <class T>
  T* FindSystem() const {
    auto it = systemIndex_.find(typeid(T));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  // State behind a type's static accessors; fresh in every world.
  template <class T>
  T& Statics() {
    auto& slot = statics_[typeid(T)];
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

  // Scheduler entry points (used by the waits in engine/loop).
  void Schedule(const std::shared_ptr<Resumable>& who, WaitRequest req);
  void PostToWorker(const std::shared_ptr<Resumable>& who);
  void PostToMainNextFrame(const std::shared_ptr<Resumable>& who);
  void Resume(const std::shared_ptr<Resumable>& who);
  bool OnMainThread() const { return !hoppingHere_ && std::this_thread::get_id() == mainThread_; }
  size_t pendingWaits() const { return waits_.size(); }

 private:
  friend class GameObject;
  friend class Component;
  struct Wait {
    std::shared_ptr<Resumable> who;
    WaitRequest req;
    long frame;
    double at;
  };
  struct MainPost {
    std::shared_ptr<Resumable> who;
    long frame;
  };

  void RegisterComponent(Component* c);
  void QueueStart(Component* c) { startQueue_.push_back(c); }
  void Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }
  void DestroyObjectTree(GameObject& go);
  // Hands `top` and its descendants to `to`, which then owns them.
  void MoveTree(GameObject& top, Scene& to);
  void DestroyComponent(Component& c);
  void RunStarts();
  void RunWaits(bool endOfFrame, bool fixedTick);
  std::vector<Wait>& ListFor(WaitKind kind);
  void RunMainPosts();
  void WaitForWorkers();
  void TakeWorkerReturns();  // under mutex_
  void WorkerLoop();
  void RunHopsHere();
  void Compact();
  void Track(const std::shared_ptr<Resumable>& who);
  friend void TrackTask(World*, const std::shared_ptr<Resumable>&);

  WorldOptions options_;
  Time time_;
  Random random_;
  Logger log_;
  World* previous_ = nullptr;
  std::vector<std::unique_ptr<Scene>> sceneList_;
  std::vector<std::unique_ptr<Scene>> deadScenes_;
  double fixedAccumulator_ = 0;
  std::vector<std::weak_ptr<Resumable>> resumables_;  // for teardown
  std::vector<Wait> crossThreadWaits_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  int nextSceneHandle_ = 1;

  std::vector<Component*> components_;  // creation order; null slots compacted at frame end
  std::vector<Component*> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<std::function<void()>> endOfFrameCalls_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  bool needsCompact_ = false;

  std::vector<Wait> waits_;       // next frame, seconds, conditions
  std::vector<Wait> endWaits_;    // end of frame
  std::vector<Wait> fixedWaits_;  // after a physics step

  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemIndex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> statics_;

  // Worker hops.
  std::thread::id mainThread_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::shared_ptr<Resumable>> workerJobs_;
  std::vector<MainPost> mainPosts_;
  std::vector<MainPost> workerPosts_;  // returns made on a worker, not yet queued
  int outstandingHops_ = 0;
  bool stopping_ = false;
  bool hoppingHere_ = false;  // running a hop on the main thread in place of the worker
  std::vector<std::thread> workers_;
};

}  // namespace haunt

/*
 * Runs a world: it owns the scenes, lists the components that want frame hooks, and Step takes
 * them through one frame of clocks, starts, fixed steps, updates, coroutine waits, queued
 * destruction and cleanup. Components remember their slots in the world's lists; removing one only
 * blanks its entries, so indices stay valid while hooks run, and Compact closes the gaps at the
 * end of the frame. Teardown runs the hooks first and gives up ownership afterwards. The functions
 * at the end connect coroutines to the scheduler of their world and deliver the results of tasks.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/CoreKey.h"
#include "engine/loop/Task.h"

namespace haunt {

namespace {
// The world constructed last; a World remembers the one it replaced in previous_ and puts it back
// when it ends.
World* g_current = nullptr;

// K is the hook: 0 fixed update, 1 update, 2 late update. The exception is caught per call, so it
// does not unwind the runner's loop and cost the remaining components their hook.
template <int K>
void CallFrameHookVirtual(Component* c) {
  try {
    if constexpr (K == 0)
      c->OnFixedUpdate();
    else if constexpr (K == 1)
      c->OnUpdate();
    else
      c->OnLateUpdate();
  } catch (...) {
    ReportFrameHookError(*c, K, std::current_exception());
  }
}

// The runner of entries whose class has no direct one: a virtual call each.
template <int K>
size_t RunFrameHooksVirtual(FrameHookPass& pass, size_t i, size_t end) {
  // With a component array, the range is a run recorded by TakeRuns and entries need no check of
  // their own. Once pass.changed is set the recorded run can be out of date, so the loop stops and
  // returns the first index not called.
  if (Component* const* cs = pass.components) {
    for (; i < end && !pass.changed; ++i) CallFrameHookVirtual<K>(cs[i]);
    return i;
  }
  // Without the array, the entry is looked up afresh on each turn, because the hook just called
  // may have altered the list. The run ends at the first entry with another runner.
  for (; i < end; ++i) {
    const FrameHookEntry& e = pass.list[i];
    if (e.run != &RunFrameHooksVirtual<K>) break;
    CallFrameHookVirtual<K>(e.component);
  }
  return i;
}

// The runner of entries that call nothing: disabled, not started yet, or gone.
size_t SkipFrameHooks(FrameHookPass& pass, size_t i, size_t end) {
  // A recorded run holds nothing but skipped entries, and no hook is called that could change it,
  // so it is passed over in one step.
  if (pass.components) return end;
  while (i < end && pass.list[i].run == &SkipFrameHooks) ++i;
  return i;
}

// Takes the runs of the list's entries as they are now.
void TakeRuns(FrameHookList& h) {
  // Groups neighbours that share a runner: runners A A B A give the runs [0,2), [2,3) and [3,4).
  // Order is kept, so components are still called in list order.
  const size_t n = h.entries.size();
  h.components.resize(n);
  h.runs.clear();
  for (size_t i = 0; i < n; ++i) {
    const FrameHookEntry& e = h.entries[i];
    h.components[i] = e.component;
    if (h.runs.empty() || h.runs.back().run != e.run)
      h.runs.push_back({i, i + 1, e.run});
    else
      h.runs.back().end = i + 1;
  }
  // From here on, a set flag means that the runs no longer match the entries.
  h.changed = false;
}

// What a hook list entry of `c` calls now.
FrameHookRunner EntryRunner(const Component& c, int hook) {
  static constexpr FrameHookRunner kVirtual[3] = {&RunFrameHooksVirtual<0>, &RunFrameHooksVirtual<1>,
                                                  &RunFrameHooksVirtual<2>};
  // A component that should not run now keeps its entry and gets the skipping runner, so its slot
  // stays valid and SyncFrameHooks can switch it back.
  if (!c.runsFrameHooks()) return &SkipFrameHooks;
  FrameHookRunner direct = c.FrameHookRunnerFor(hook);
  return direct ? direct : kVirtual[hook];
}
}  // namespace

// An empty HAUNT_DATA counts as unset.
std::string DefaultDataRoot() {
  const char* env = std::getenv("HAUNT_DATA");
  return env && *env ? env : "data";
}

World::World(WorldOptions options)
    : options_(options),
      random_(options.seed),
      scheduler_(std::make_unique<Scheduler>(
          time_, options.waitForWorkers, options.workerThread,
          [this](const char* where, std::exception_ptr e) { ReportUnhandled(where, e); })) {
  previous_ = g_current;
  g_current = this;
  persistent_ = &CreateScene("Persistent");
  // The persistent scene is not a loaded scene of its own.
  sceneList_.back()->MarkUnloaded(CoreKey{});
  // Leaves the first scene created after the persistent one to become active in CreateScene.
  active_ = nullptr;
}

World::~World() {
  // A coroutine still running on a worker must leave it before frames are freed.
  scheduler_->WaitForHops();
  // Objects go first (their hooks may still talk to systems), then suspended
  // coroutines, then the systems.
  for (auto& s : sceneList_)
    for (auto* root : s->RootObjects()) DestroyNow(root);
  scheduler_->Shutdown();
  systems_.clear();
  graveyard_.clear();
  sceneList_.clear();
  // If another world has become current since, that one stays current.
  if (g_current == this) g_current = previous_;
}

// For code that cannot work without a world; CurrentOrNull serves callers that can.
World& World::Current() {
  if (!g_current) throw std::logic_error("no world is running");
  return *g_current;
}

World* World::CurrentOrNull() {
  return g_current;
}

// --- scenes -----------------------------------------------------------------

Scene& World::CreateScene(const std::string& name) {
  sceneList_.push_back(std::make_unique<Scene>(*this, name, nextSceneHandle_++));
  Scene* s = sceneList_.back().get();
  // The persistent scene is first in the list, so the size test keeps it from becoming active.
  if (!active_ && sceneList_.size() > 1) active_ = s;
  return *s;
}

// Skips the persistent scene; among scenes with the same name the one created first is returned.
Scene* World::FindScene(const std::string& name) const {
  for (auto& s : sceneList_)
    if (s.get() != persistent_ && s->name() == name) return s.get();
  return nullptr;
}

std::vector<Scene*> World::scenes() const {
  std::vector<Scene*> out;
  for (auto& s : sceneList_)
    if (s.get() != persistent_) out.push_back(s.get());
  return out;
}

void World::UnloadScene(Scene& s) {
  if (&s == persistent_) return;
  for (auto* root : s.RootObjects()) DestroyNow(root);
  s.MarkUnloaded(CoreKey{});
  // Looked up after the objects are gone, because their hooks may have unloaded this same scene
  // already; then there is nothing left to move.
  auto it = std::find_if(sceneList_.begin(), sceneList_.end(), [&](auto& p) { return p.get() == &s; });
  if (it == sceneList_.end()) return;
  // Keep the Scene itself until the end of the frame: callers may still hold it.
  deadScenes_.push_back(std::move(*it));
  sceneList_.erase(it);
  // The oldest remaining scene takes over. With none left, active_ stays null and the next
  // CreateScene fills it.
  if (active_ == &s) {
    active_ = nullptr;
    for (auto& x : sceneList_)
      if (x.get() != persistent_) {
        active_ = x.get();
        break;
      }
  }
}

// --- objects ----------------------------------------------------------------

GameObject& World::CreateObjectUnplaced(const std::string& name, Scene& scene) {
  // The scene owns the object from here on, but PlaceTree has not run yet; CreateObject shows the
  // order, with Place following.
  return scene.Adopt(std::make_unique<GameObject>(*this, name), CoreKey{});
}

void World::Place(GameObject& root) {
  root.PlaceTree(CoreKey{});
}

GameObject& World::CreateObject(const std::string& name, Scene* scene) {
  // The "Untitled" scene becomes the active one through CreateScene, so the next object without a
  // scene joins it.
  if (!scene) scene = active_ ? active_ : &CreateScene("Untitled");
  GameObject& go = CreateObjectUnplaced(name, *scene);
  Place(go);
  return go;
}

void World::KeepAcrossLoads(GameObject& go) {
  // Works on the root, so passing a child moves its whole tree.
  GameObject& root = go.transform().root().gameObject();
  if (root.scene() == persistent_ || root.destroyed()) return;
  MoveTree(root, *persistent_, CoreKey{});
}

void World::MoveTree(GameObject& top, Scene& to, const CoreKey& key) {
  // Walks the tree with its own stack instead of recursion, moving a parent before its children.
  // Parent links are not touched; only the owning scene changes.
  std::vector<GameObject*> stack{&top};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    Scene* from = g->scene();
    if (from && from != &to) {
      // Ownership goes through a local unique_ptr; if the old scene does not hold the object,
      // nothing is adopted.
      if (auto owned = from->Release(*g, key)) to.Adopt(std::move(owned), key);
      needsCompact_ = true;
    }
    for (auto* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
}

// Delays destruction until the end of Step, so the object stays usable for the rest of the frame.
// QueueDestroyOnce refuses a second request, which keeps the object from being queued twice.
void World::Destroy(Object* obj) {
  if (!obj || obj->destroyed()) return;
  if (!obj->QueueDestroyOnce(CoreKey{})) return;
  destroyQueue_.emplace_back(obj);
}

// Acts at once and sorts by dynamic type. An object that is neither a game object nor a component
// is just marked as destroyed, without a change of owner here.
void World::DestroyNow(Object* obj) {
  if (!obj || obj->destroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) {
    DestroyObjectTree(*go);
  } else if (auto* c = dynamic_cast<Component*>(obj)) {
    DestroyComponent(*c);
  } else {
    obj->MarkDestroyed(CoreKey{});
  }
}

void World::DestroyObjectTree(GameObject& root) {
  // An object already going (a hook of its own teardown destroying it again) is left
  // to the teardown in progress.
  if (root.tearingDown()) return;
  const CoreKey key{};
  std::vector<GameObject*> tree;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // BeginTeardown claims the object; one that is already claimed is skipped together with its
    // children.
    if (g->destroyed() || !g->BeginTeardown(key)) continue;
    tree.push_back(g);
    auto& ch = g->transform().children();
    // Pushed in reverse so they are popped in order: with children A and B, A and its subtree come
    // before B.
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(&(*it)->gameObject());
  }
  // Hooks run for the components present now, once each, even when a hook destroys a
  // sibling; a component whose own destruction is under way has had its hooks.
  std::vector<Ref<Component>> hooked;
  for (auto* g : tree)
    for (auto& c : g->components())
      if (c->BeginTeardown(key)) hooked.emplace_back(c.get());
  // The refresh finishes for the whole tree before the first destroy hook runs. Both loops ask the
  // Ref again, since a hook may have destroyed a component further down the list.
  for (auto& r : hooked)
    if (Component* c = r.Get()) c->Refresh(key);
  for (auto& r : hooked)
    if (Component* c = r.Get()) c->RunDestroyHook(key);
  root.transform().DetachFromParent(key);
  for (auto* g : tree) {
    // Stopping routines resumes their awaiters, whose code may touch this list.
    auto comps = g->TakeComponents(key);
    for (auto& c : comps) {
      c->StopAllRoutines();
      // Taken off the lists before ownership passes on, so no hook pass can reach the component
      // afterwards.
      Unlist(*c);
      c->MarkDestroyed(key);
      Bury(std::move(c));
    }
    g->FinishTeardown(key);
    if (Scene* s = g->scene())
      if (auto owned = s->Release(*g, key)) Bury(std::move(owned));
  }
  needsCompact_ = true;
}

void World::DestroyComponent(Component& c) {
  const CoreKey key{};
  if (!c.BeginTeardown(key)) return;  // its teardown is under way
  c.Refresh(key);
  c.RunDestroyHook(key);
  // The destroy hook may have destroyed the owning game object, whose teardown then also finished
  // this component; going on would do it twice.
  if (c.destroyed()) return;
  c.StopAllRoutines();
  Unlist(c);
  c.MarkDestroyed(key);
  if (auto owned = c.gameObject().DetachComponent(c, key)) Bury(std::move(owned));
  needsCompact_ = true;
}

std::vector<GameObject*> World::AllObjects(bool includeInactive) const {
  std::vector<GameObject*> out;
  for (auto& s : sceneList_)
    for (GameObject* o : s->Objects())
      if (includeInactive || o->activeInHierarchy()) out.push_back(o);
  return out;
}

// Goes through the scenes in order of creation, the persistent one first, and returns the first
// match.
GameObject* World::FindObject(const std::string& name) const {
  for (auto& s : sceneList_)
    if (GameObject* o = s->FindObject(name)) return o;
  return nullptr;
}

void World::RegisterComponent(Component* c, const CoreKey& key) {
  auto& slots = c->worldSlots(key);
  // The position is stored in the component, so Unlist and SyncFrameHooks reach the entry without
  // a search.
  slots.all = uint32_t(components_.size());
  components_.push_back(c);
  uint32_t mask = c->HookMask();
  // Bit k of the mask stands for hook k: a mask of 6 puts the component on the update and late
  // update lists but not on the fixed one.
  for (int k = 0; k < 3; ++k)
    if (mask & (1u << k)) {
      FrameHookList& h = hookLists_[k];
      slots.hooks[k] = uint32_t(h.entries.size());
      h.entries.push_back({c, EntryRunner(*c, k)});
      h.changed = true;
    }
}

// Blanks the entries rather than erasing them, since erasing would shift the slots of other
// components and the indices of a pass in progress.
void World::Unlist(Component& c) {
  auto& slots = c.worldSlots(CoreKey{});
  if (slots.all < components_.size() && components_[slots.all] == &c) components_[slots.all] = nullptr;
  for (int k = 0; k < 3; ++k) {
    uint32_t slot = slots.hooks[k];
    FrameHookList& h = hookLists_[k];
    if (slot < h.entries.size() && h.entries[slot].component == &c) {
      h.entries[slot] = {nullptr, &SkipFrameHooks};
      h.changed = true;
    }
    // An index past the end of the list, so a later call fails the bounds test and does nothing.
    slots.hooks[k] = ~0u;
  }
}

void World::SyncFrameHooks(Component& c, const CoreKey& key) {
  auto& slots = c.worldSlots(key);
  for (int k = 0; k < 3; ++k) {
    uint32_t slot = slots.hooks[k];
    FrameHookList& h = hookLists_[k];
    if (slot < h.entries.size() && h.entries[slot].component == &c) {
      FrameHookRunner run = EntryRunner(c, k);
      // The flag is set only for a real change, because it makes a running pass drop its recorded
      // runs and the next pass rebuild them.
      if (h.entries[slot].run != run) {
        h.entries[slot].run = run;
        h.changed = true;
      }
    }
  }
}

// Closes the gaps in place and keeps the order: [A, null, B] becomes [A, B] and B's slot goes from
// 2 to 1. This moves entries, so Step calls it after the frame's hooks are done.
void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  const CoreKey key{};
  size_t j = 0;
  for (size_t i = 0; i < components_.size(); ++i)
    if (components_[i]) {
      components_[i]->worldSlots(key).all = uint32_t(j);
      components_[j++] = components_[i];
    }
  components_.resize(j);
  for (int k = 0; k < 3; ++k) {
    auto& list = hookLists_[k].entries;
    size_t n = 0;
    for (const FrameHookEntry& e : list)
      if (e.component) {
        e.component->worldSlots(key).hooks[k] = uint32_t(n);
        list[n++] = e;
      }
    // With nothing removed, no entry has moved and the recorded runs still hold.
    if (n != list.size()) hookLists_[k].changed = true;
    list.resize(n);
  }
  for (auto& s : sceneList_) s->Compact(key);
}

// --- hooks and the loop ------------------------------------------------------

void World::ReportUnhandled(const std::string& where, std::exception_ptr e) {
  // Rethrown to sort it by type, so `e` must not be null. Handlers are tried in order, which lets
  // a cancellation be swallowed before the general ones see it.
  try {
    std::rethrow_exception(e);
  } catch (const TaskCanceled&) {
    // An abandoned wait is not a failure.
  } catch (const std::exception& ex) {
    log_.Error(ex.what());
  } catch (...) {
    log_.Error("unknown error in " + where);
  }
}

void World::RunStarts() {
  // A start may queue further starts, which run in the next round. After 64 rounds the rest waits
  // for the next frame, so components that keep creating others cannot hang this one.
  for (int guard = 0; guard < 64 && !startQueue_.empty(); ++guard) {
    std::vector<Ref<Component>> queue;
    // Swapped out so that starts queued meanwhile do not grow the vector being iterated.
    queue.swap(startQueue_);
    for (auto& r : queue) {
      if (Component* c = r.Get()) c->RunStart(CoreKey{});
    }
  }
}

// Components added by a hook wait for the next pass; the list may grow meanwhile.
void World::RunHookPass(int list) {
  FrameHookList& h = hookLists_[list];
  const size_t n = h.entries.size();
  FrameHookPass pass{h.entries, nullptr, h.changed};
  size_t i = 0;
  // A pass inside a hook of this list checks each entry and leaves the outer pass's runs alone.
  if (!h.passing) {
    // Done only in the outermost pass, as rebuilding would replace the arrays that an outer pass
    // is still reading.
    if (h.changed) TakeRuns(h);
    struct Passing {
      bool& on;
      ~Passing() { on = false; }
    } passing{h.passing};
    h.passing = true;
    pass.components = h.components.data();
    // Suppose five entries share a runner and the hook of entry 1 disables entry 3. The runner
    // returns 2, this loop breaks, and the checked loop below calls 2, skips 3 and calls 4.
    for (const FrameHookList::Run& r : h.runs) {
      i = r.run(pass, r.begin, r.end);
      if (h.changed) break;
    }
    // Switches the runners to checking each entry for the rest of the pass.
    pass.components = nullptr;
  }
  // Each runner calls the run of entries that share it and returns where the run ends.
  while (i < n) i = h.entries[i].run(pass, i, n);
}

void World::Step(double dt) {
  if (dt < 0) dt = 0;
  // Hops begun between frames come back before this frame's clock moves.
  scheduler_->WaitForWorkers();
  Time& t = time_;
  t.frameCount++;
  t.unscaledDeltaTime = float(dt);
  // The cap applies before the scale: with a dt of 0.5, a maximum of 0.25 and a scale of 2, game
  // time moves by 0.5. The unscaled clocks take the full dt.
  t.deltaTime = std::min(float(dt), t.maximumDeltaTime) * t.timeScale;
  t.time += t.deltaTime;
  t.unscaledTime += dt;
  t.realtimeSinceStartup += dt;

  if (!startQueue_.empty()) RunStarts();

  // Fixed steps catch the physics clock up with game time.
  fixedAccumulator_ += t.deltaTime;
  int steps = 0;
  // With a fixed step of 0.02 and 0.05 accumulated, two steps run and 0.01 carries over. The small
  // tolerance keeps rounding from pushing a due step into the next frame.
  while (fixedAccumulator_ + 1e-7 >= t.fixedDeltaTime && t.fixedDeltaTime > 0 && steps < 16) {
    fixedAccumulator_ -= t.fixedDeltaTime;
    ++steps;
    t.fixedTime += t.fixedDeltaTime;
    t.inFixedStep = true;
    // Hooks read deltaTime in fixed steps too, so it holds the fixed length during the step and is
    // put back afterwards.
    float frameDelta = t.deltaTime;
    t.deltaTime = t.fixedDeltaTime;
    RunHook(0);
    // Systems are visited by index here and below, so the loop stays valid if a call adds a
    // system.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->FixedStep();
    scheduler_->RunWaits(Scheduler::Phase::FixedTick);
    t.deltaTime = frameDelta;
    t.inFixedStep = false;
  }
  // Drops the remaining debt after a very slow frame; carried over, it would make the following
  // frames slow as well.
  if (steps == 16) fixedAccumulator_ = 0;

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->SampleInput();

  RunHook(1);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EarlyUpdate();
  // Coroutines waiting for a frame resume between the update and late update hooks.
  scheduler_->RunWaits(Scheduler::Phase::Frame);
  scheduler_->RunMainPosts();
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Update();

  RunHook(2);
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->LateUpdate();

  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->Render();

  scheduler_->RunWaits(Scheduler::Phase::EndOfFrame);
  if (!endOfFrameCalls_.empty()) {
    // Moved out first, so a call added by one of these runs at the end of the next frame. The
    // catch inside the loop lets the others run after a failure.
    auto calls = std::move(endOfFrameCalls_);
    endOfFrameCalls_.clear();
    for (auto& fn : calls) {
      try {
        fn();
      } catch (...) {
        ReportUnhandled("end of frame", std::current_exception());
      }
    }
  }
  if (!destroyQueue_.empty()) {
    // Objects queued by the hooks of this destruction wait for the next frame. DestroyNow ignores
    // those already gone.
    auto doomed = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : doomed) DestroyNow(r.Get());
  }
  for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->EndOfFrame();
  scheduler_->WaitForWorkers();
  Compact();
  // Released last, so pointers taken earlier in the frame to what these hold remain usable up to
  // this point.
  graveyard_.clear();
  deadScenes_.clear();
  if (t.frameCount % 64 == 0) scheduler_->Prune();
}

// --- free functions used by the awaiters -------------------------------------

void ScheduleWait(Resumable& who, WaitRequest&& req) {
  // A wait needs the scheduler of a world, so a coroutine without one gets an exception here.
  if (!who.world) throw std::logic_error("a coroutine waited outside a world");
  who.world->scheduler().Schedule(who, std::move(req));
}

void ScheduleWait(Resumable& who, WaitKind kind, double seconds) {
  if (!who.world) throw std::logic_error("a coroutine waited outside a world");
  who.world->scheduler().Schedule(who, kind, seconds);
}

void ScheduleOnWorker(const std::shared_ptr<Resumable>& who) {
  if (!who->world) throw std::logic_error("a coroutine hopped outside a world");
  who->world->PostToWorker(who);
}

void ScheduleOnMainNextFrame(const std::shared_ptr<Resumable>& who) {
  if (!who->world) throw std::logic_error("a coroutine waited outside a world");
  who->world->PostToMainNextFrame(who);
}

World* CurrentWorldForTasks() {
  return g_current;
}

void TrackTask(World* w, const std::shared_ptr<Resumable>& who) {
  // A null world is accepted: the task is simply not tracked.
  if (w) w->scheduler().Track(who);
}

void RoutineFinished(const std::shared_ptr<RoutineState>& s, std::exception_ptr error) {
  if (error && s->world) s->world->ReportUnhandled("routine", error);
  // Taken out before resuming, since the resumed code may touch this list. An error has been
  // reported by then.
  auto waiters = std::move(s->waiters);
  for (auto& w : waiters) s->world->Resume(w);
}

void TaskStateBase::Complete() {
  done = true;
  finished = true;
  // Off the main thread, the state is posted so that the awaiter does not resume on a worker.
  // Without a world it is delivered right here.
  if (world && !world->OnMainThread()) {
    world->PostToMainNextFrame(shared_from_this());
    return;
  }
  Deliver();
}

void TaskStateBase::Deliver() {
  if (continuation) {
    // Cleared before resuming, so a second delivery cannot resume the same awaiter again.
    auto c = std::move(continuation);
    continuation = nullptr;
    // With an awaiter waiting, the error is left in the state instead of being logged; it is
    // reported only when no handle is alive and nobody has observed it.
    if (world) world->Resume(c);
  } else if (error && !handleAlive && !observed) {
    ReportUnobservedTaskError(*this);
  }
}

void TaskStateBase::Abandon() {
  if (done) return;
  canceled = true;
  // A frame that is executing cannot be destroyed under itself, so a running task is only marked
  // as canceled.
  if (!running) DestroyFrame();
  done = true;
  finished = true;
  error = std::make_exception_ptr(TaskCanceled());
  // An awaiter, if there is one, is still resumed and finds TaskCanceled in `error`.
  observed = !continuation;  // nobody to tell: a silent end
  Deliver();
}

void ReportUnobservedTaskError(TaskStateBase& s) {
  if (s.observed) return;
  // Set before reporting, so an error is logged at most once.
  s.observed = true;
  if (s.world) s.world->ReportUnhandled("task", s.error);
}

Task<void> Task<void>::Completed() {
  co_return;
}

}  // namespace haunt

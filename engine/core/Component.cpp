/*
 * Turns changes of enabled and active state into lifecycle hooks and keeps the routines a
 * component starts. Refresh compares the wanted state with live_, calls the matching hook and
 * queues the start that RunStart later carries out. Flags are set before the hook they belong to,
 * so a hook that re-enters sees the new state. Routine state is shared with handles and the world,
 * which resumes it.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/CoreKey.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace haunt {

// See the member order in Component.h: a subclass's first fields on the base's first line.
static_assert(sizeof(Component) <= 56);

struct Component::Routines {
  std::vector<std::shared_ptr<RoutineState>> list;
  size_t sweepAt = 8;
};

Component::Component() = default;

Component::~Component() {
  if (!routines_) return;
  for (auto& s : routines_->list) {
    // Handles may still share this state, so it is marked canceled; unlike Stop, no waiter is
    // resumed.
    s->canceled = true;
    s->DestroyFrame();
  }
}

Transform& Component::transform() const {
  return owner_->transform();
}
World& Component::world() const {
  return owner_->world();
}
const std::string& Component::name() const {
  return owner_->name();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on || destroyed()) return;
  enabled_ = on;
  Refresh(CoreKey{});
}

void ReportFrameHookError(Component& c, int hook, std::exception_ptr e) {
  static constexpr const char* kNames[3] = {"OnFixedUpdate", "OnUpdate", "OnLateUpdate"};
  c.world().ReportUnhandled(c.Type().name() + "." + kNames[hook], e);
}

bool Component::CreateOnce(const CoreKey&) {
  if (created_) return false;
  created_ = true;
  world().CallHook(this, "OnCreate", [this] { OnCreate(); });
  return true;
}

void Component::RunStart(const CoreKey& key) {
  startQueued_ = false;
  // A component disabled while queued skips its start; started_ stays false, so the next enable
  // queues it again.
  if (live_ && !started_) {
    started_ = true;
    world().SyncFrameHooks(*this, key);
    world().CallHook(this, "OnStart", [this] { OnStart(); });
  }
}

void Component::RunDestroyHook(const CoreKey&) {
  // An object that never became active had no OnCreate, so it gets no OnDestroy either.
  if (created_ && !destroyed()) world().CallHook(this, "OnDestroy", [this] { OnDestroy(); });
}

void Component::Refresh(const CoreKey& key) {
  bool want = !destroying_ && !destroyed() && enabled_ && created_ && owner_->activeInHierarchy();
  if (want && !live_) {
    live_ = true;
    world().SyncFrameHooks(*this, key);
    world().CallHook(this, "OnEnable", [this] { OnEnable(); });
    // OnEnable may have disabled or destroyed this component, so the state is read again before
    // queueing.
    if (!destroyed() && live_ && !started_ && !startQueued_) {
      startQueued_ = true;
      world().QueueStart(this, key);
    }
  } else if (!want && live_) {
    live_ = false;
    world().SyncFrameHooks(*this, key);
    world().CallHook(this, "OnDisable", [this] { OnDisable(); });
  }
}

RoutineHandle Component::StartRoutine(Routine r) {
  auto h = r.Release();
  if (!h) return {};
  if (destroyed() || !owner_->activeInHierarchy()) {
    world().log().Warning("Routine not started: " + owner_->name() + " is inactive");
    // Release handed over the frame, so it must be freed here.
    h.destroy();
    return {};
  }
  auto s = h.promise().state;
  s->handle = h;
  s->owner = this;
  s->world = &world();
  // Ended routines are dropped when the list has doubled since the last sweep: starting many
  // routines on one component stays linear.
  if (!routines_) routines_ = std::make_unique<Routines>();
  auto& list = routines_->list;
  if (list.size() >= routines_->sweepAt) {
    std::erase_if(list, [](const auto& x) { return !x->Alive(); });
    // With 3 left the next sweep comes at 8 entries, with 20 left at 40.
    routines_->sweepAt = std::max<size_t>(8, list.size() * 2);
  }
  // Listed before its first step, which may already stop it.
  list.push_back(s);
  world().Resume(s);
  return RoutineHandle(s);
}

static void Stop(const std::shared_ptr<RoutineState>& s) {
  if (!s->Alive()) return;
  s->canceled = true;
  // A routine stopping itself is still executing in its frame, so it is only flagged here.
  if (!s->running) s->DestroyFrame();
  auto waiters = std::move(s->waiters);
  for (auto& w : waiters) s->world->Resume(w);
}

void Component::StopRoutine(const RoutineHandle& r) {
  if (!r.state() || r.state()->owner != this) return;
  Stop(r.state());
  if (routines_) std::erase(routines_->list, r.state());
}

void Component::StopAllRoutines() {
  if (!routines_) return;
  // Moved out first, since a waiter woken by Stop may start routines here and change the list
  // during the loop.
  auto list = std::move(routines_->list);
  routines_->list.clear();
  for (auto& s : list) Stop(s);
}

size_t Component::runningRoutines() const {
  if (!routines_) return 0;
  auto& list = routines_->list;
  return size_t(std::count_if(list.begin(), list.end(), [](const auto& s) { return s->Alive(); }));
}

}  // namespace haunt

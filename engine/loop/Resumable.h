#pragma once
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace haunt {

class World;
struct Resumable;

enum class WaitKind { NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame, FixedTick, FramesWhile };

// A clock wait made by the coroutine the wait lists are resuming on this thread (`resuming`): they
// file it themselves when the coroutine returns to them, which keeps the scheduler out of the
// coroutine's path. Per thread, so the coroutine reaches it without going through its own state.
struct ClockPost {
  const Resumable* resuming = nullptr;
  bool posted = false;
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
};
inline thread_local ClockPost t_clockPost;

// What a condition wait carries besides the clock.
struct WaitCondition {
  std::function<bool()> predicate;
  Ref<Object> owner;
  bool hasOwner = false;
};

// The wait a coroutine is listed for, kept by the scheduler. A suspended coroutine waits at one place
// at a time, so the lists hold bare pointers and the details live here, with the reference that keeps
// the coroutine alive while an entry names it.
struct WaitSlot {
  int entries = 0;  // list entries naming it: a stopped coroutine's entry stays until its list runs
  WaitKind kind = WaitKind::NextFrame;
  long frame = 0;  // posted in
  double at = 0;   // due time of a seconds wait
  std::unique_ptr<WaitCondition> condition;
  std::shared_ptr<Resumable> hold;
  bool woken = false;  // a FramesWhile wait's condition may have changed (WaitWake)
};

// A suspended coroutine the scheduler can resume on the main thread: a routine or
// an asynchronous task. Shared so that queue entries outlive a stopped routine.
struct Resumable : std::enable_shared_from_this<Resumable> {
  virtual ~Resumable() = default;
  // The fields the wait lists read at each resume come first, on as few cache lines as may be.
  std::coroutine_handle<> handle;
  bool finished = false;
  bool canceled = false;
  bool running = false;
  bool onWorker = false;
  WaitSlot wait;
  World* world = nullptr;
  bool Alive() const { return handle && !finished && !canceled; }
  void DestroyFrame() {
    if (auto h = handle) {
      handle = nullptr;
      h.destroy();
    }
  }
  // Called on the main thread for a coroutine that finished on a worker.
  virtual void AfterWorker() {}
  // Abandon from outside (owner destroyed); tasks pass it on to their awaiter.
  virtual void Abandon() {
    canceled = true;
    if (!running) DestroyFrame();
  }
};

}  // namespace haunt

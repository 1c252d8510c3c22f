#pragma once
#include <coroutine>
#include <memory>

#include "engine/core/Object.h"

namespace haunt {

class World;

enum class WaitKind { NextFrame, Seconds, RealSeconds, Until, While, EndOfFrame, FixedTick };

// A clock wait made by a coroutine while the wait lists resume it: they file it themselves when
// the coroutine returns to them, which keeps the scheduler out of the coroutine's path.
struct ClockPost {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  bool posted = false;
};

// A suspended coroutine the scheduler can resume on the main thread: a routine or
// an asynchronous task. Shared so that queue entries outlive a stopped routine.
struct Resumable : std::enable_shared_from_this<Resumable> {
  virtual ~Resumable() = default;
  std::coroutine_handle<> handle;
  World* world = nullptr;
  bool finished = false;
  bool canceled = false;
  bool running = false;
  bool onWorker = false;
  ClockPost* clockPost = nullptr;  // set only while the wait lists resume it, on the main thread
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

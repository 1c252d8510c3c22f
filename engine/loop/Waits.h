#pragma once
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/loop/Resumable.h"

namespace haunt {

class Component;

struct WaitRequest {
  WaitKind kind = WaitKind::NextFrame;
  double seconds = 0;
  std::function<bool()> predicate;
  Ref<Object> owner;  // when set, the waiter is abandoned once the owner is destroyed
  bool hasOwner = false;
};

// Hands the suspended coroutine to its world's scheduler.
void ScheduleWait(Resumable& who, WaitRequest&& req);
void ScheduleWait(Resumable& who, WaitKind kind, double seconds);
// Moves a coroutine to a worker thread / back to the main thread at the next frame.
void ScheduleOnWorker(const std::shared_ptr<Resumable>& who);
void ScheduleOnMainNextFrame(const std::shared_ptr<Resumable>& who);

template <class P>
concept HasResumableState = requires(P p) {
  std::shared_ptr<Resumable>(p.state);
};

struct WaitAwaiter {
  WaitRequest req;
  bool await_ready() const noexcept { return false; }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    ScheduleWait(*h.promise().state, std::move(req));
  }
  void await_resume() const noexcept {}
};

// A wait on the clock alone (frames, ticks, seconds): nothing to carry but the kind and the time.
struct ClockAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    Resumable& r = *h.promise().state;
    ClockPost& post = t_clockPost;
    if (post.resuming == &r) {
      post.posted = true;
      post.kind = kind;
      post.seconds = seconds;
      return;
    }
    ScheduleWait(r, kind, seconds);
  }
  void await_resume() const noexcept {}
};

inline WaitAwaiter MakeWait(WaitKind kind, double seconds = 0, std::function<bool()> p = {}) {
  WaitAwaiter a;
  a.req.kind = kind;
  a.req.seconds = seconds;
  a.req.predicate = std::move(p);
  return a;
}

// Resume at the next frame's update phase.
inline ClockAwaiter NextFrame() {
  return {WaitKind::NextFrame};
}
// Resume after the frame has been rendered.
inline ClockAwaiter EndOfFrame() {
  return {WaitKind::EndOfFrame};
}
// Resume after the next physics step.
inline ClockAwaiter FixedTick() {
  return {WaitKind::FixedTick};
}
// Scaled game time.
inline ClockAwaiter WaitForSeconds(double s) {
  return {WaitKind::Seconds, s};
}
// Unscaled real time.
inline ClockAwaiter WaitForRealSeconds(double s) {
  return {WaitKind::RealSeconds, s};
}
inline ClockAwaiter Delay(int milliseconds) {
  return {WaitKind::RealSeconds, milliseconds / 1000.0};
}
inline WaitAwaiter WaitUntil(std::function<bool()> p) {
  return MakeWait(WaitKind::Until, 0, std::move(p));
}
inline WaitAwaiter WaitWhile(std::function<bool()> p) {
  return MakeWait(WaitKind::While, 0, std::move(p));
}
// A condition wait that is abandoned (never resumes) once `owner` is destroyed.
inline WaitAwaiter WaitUntil(std::function<bool()> p, Object* owner) {
  auto a = MakeWait(WaitKind::Until, 0, std::move(p));
  a.req.owner = Ref<Object>(owner);
  a.req.hasOwner = true;
  return a;
}

// Hop to a worker thread; come back with co_await WaitForUpdate().
struct SwitchToWorker {
  bool await_ready() const noexcept { return false; }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    // The worker files its waits the usual way.
    if (t_clockPost.resuming == h.promise().state.get()) t_clockPost.resuming = nullptr;
    ScheduleOnWorker(h.promise().state);
  }
  void await_resume() const noexcept {}
};

// Resumes at the next frame on the main thread, from the main thread or a worker.
struct WaitForUpdate {
  bool await_ready() const noexcept { return false; }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    ScheduleOnMainNextFrame(h.promise().state);
  }
  void await_resume() const noexcept {}
};

}  // namespace haunt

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
// What wakes a WaitFramesWhile: the owner of the state its condition reads raises it whenever that
// state may have come to answer differently. A coroutine that is not waiting on it ignores it.
class WaitWake {
 public:
  void Raise() const {
    if (flag_) *flag_ = true;
  }
  void Clear() { flag_.reset(); }
  bool armed() const { return flag_ != nullptr; }

 private:
  friend struct FramesWhileAwaiter;
  std::shared_ptr<bool> flag_;  // the waiting coroutine's WaitSlot::woken, which it keeps alive
};

// `while (p()) co_await NextFrame();` for a condition that stays true for many frames: the wait list
// asks `p` only in a frame after `wake` was raised, and otherwise files the wait again as the
// next-frame wait would be filed, so the coroutine keeps its place among the frame's resumes
// without being resumed, nor `p` reading anything, every frame.
struct FramesWhileAwaiter {
  WaitRequest req;
  WaitWake& wake;
  bool await_ready() const { return !req.predicate(); }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    std::shared_ptr<Resumable> r = h.promise().state;
    r->wait.woken = false;
    wake.flag_ = std::shared_ptr<bool>(r, &r->wait.woken);
    ScheduleWait(*r, std::move(req));
  }
  void await_resume() const noexcept {}
};
inline FramesWhileAwaiter WaitFramesWhile(std::function<bool()> p, WaitWake& wake) {
  FramesWhileAwaiter a{{}, wake};
  a.req.kind = WaitKind::FramesWhile;
  a.req.predicate = std::move(p);
  return a;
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

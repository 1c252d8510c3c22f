/*
 * Ties a C++ coroutine to a shared RoutineState that can outlive the coroutine's frame. The
 * promise creates the state, Routine owns the frame until Release hands it out, and RoutineHandle
 * holds only the state, so it can still be asked whether the routine runs after the frame is gone.
 */
#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <vector>

#include "engine/loop/Waits.h"

namespace haunt {

class Component;

struct RoutineState : Resumable {
  Component* owner = nullptr;
  std::vector<std::shared_ptr<Resumable>> waiters;  // coroutines awaiting this one
};

void RoutineFinished(const std::shared_ptr<RoutineState>& s, std::exception_ptr error);

// A cooperative routine owned by a component: `Routine Blink() { co_await NextFrame(); }`
// started with `StartRoutine(Blink())`, which runs it at once up to its first wait.
class Routine {
 public:
  struct promise_type {
    std::shared_ptr<RoutineState> state = std::make_shared<RoutineState>();
    std::exception_ptr error;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    // The body does not start until the handle is resumed, so a Routine dropped before that only
    // has its frame to destroy.
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct Final {
      bool await_ready() noexcept { return false; }
      void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        // State and error are copied out first because destroying the frame frees the promise that
        // holds them. Clearing the handle beforehand keeps a later DestroyFrame from freeing the
        // frame twice.
        auto s = h.promise().state;
        auto err = h.promise().error;
        s->finished = true;
        s->handle = nullptr;
        h.destroy();
        RoutineFinished(s, err);
      }
      void await_resume() noexcept {}
    };
    Final final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };

  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
  Routine& operator=(Routine&&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  std::coroutine_handle<promise_type> Release() {
    auto h = h_;
    h_ = nullptr;
    return h;
  }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : h_(h) {}
  std::coroutine_handle<promise_type> h_;
};

// A started routine; awaiting it waits until it finishes or is stopped.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state_(std::move(s)) {}
  bool running() const { return state_ && state_->Alive(); }
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }
  const std::shared_ptr<RoutineState>& state() const { return state_; }

  // An empty, finished or stopped handle is ready at once, so await_suspend runs only with a live
  // state and needs no null check.
  bool await_ready() const noexcept { return !running(); }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    state_->waiters.push_back(h.promise().state);
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RoutineState> state_;
};

}  // namespace haunt

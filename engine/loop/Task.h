#pragma once
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

#include "engine/loop/Waits.h"

namespace haunt {

// Thrown into the awaiter of a task that was abandoned (its owner was destroyed).
struct TaskCanceled : std::runtime_error {
  TaskCanceled() : std::runtime_error("task canceled") {}
};

struct TaskStateBase : Resumable {
  std::exception_ptr error;
  std::shared_ptr<Resumable> continuation;
  bool handleAlive = true;  // a Task object still refers to this state
  bool observed = false;    // the result or error was taken by an awaiter
  bool done = false;
  void Abandon() override;
  void Complete();  // runs on the coroutine's final suspend
  void Deliver();   // main thread: resume the awaiter or report an unobserved error
  void AfterWorker() override { Deliver(); }
};

// Logs an error nobody will observe, once.
void ReportUnobservedTaskError(TaskStateBase& s);
World* CurrentWorldForTasks();
void TrackTask(World* w, const std::shared_ptr<Resumable>& who);

template <class T>
struct TaskState : TaskStateBase {
  std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

template <class T>
class Task;

namespace task_detail {
template <class T, class Derived>
struct PromiseBase {
  std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
  std::suspend_never initial_suspend() noexcept { return {}; }
  struct Final {
    bool await_ready() noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
      auto s = h.promise().state;
      s->handle = nullptr;
      h.destroy();
      s->Complete();
    }
    void await_resume() noexcept {}
  };
  Final final_suspend() noexcept { return {}; }
  void unhandled_exception() { state->error = std::current_exception(); }
  Task<T> get_return_object();
};
}  // namespace task_detail

// The shared part of Task<T> and Task<void>: the state and awaiting it.
template <class T>
class TaskHandle {
 public:
  explicit TaskHandle(std::shared_ptr<TaskState<T>> s) : state_(std::move(s)) {}
  TaskHandle(TaskHandle&& o) noexcept : state_(std::move(o.state_)) {}
  TaskHandle(const TaskHandle&) = delete;
  ~TaskHandle() {
    if (!state_) return;
    state_->handleAlive = false;
    if (state_->done && state_->error && !state_->observed) ReportUnobservedTaskError(*state_);
  }

  bool done() const { return state_ && state_->done; }
  bool failed() const { return state_ && state_->done && state_->error; }

  bool await_ready() const noexcept { return state_->done; }
  template <HasResumableState P>
  void await_suspend(std::coroutine_handle<P> h) {
    state_->continuation = h.promise().state;
  }

 protected:
  void Observe() {
    state_->observed = true;
    if (state_->error) std::rethrow_exception(state_->error);
  }
  std::shared_ptr<TaskState<T>> state_;
};

// An asynchronous method's result. It starts at once and runs up to its first
// wait; continuations always run on the main thread.
template <class T = void>
class Task : public TaskHandle<T> {
 public:
  struct promise_type : task_detail::PromiseBase<T, promise_type> {
    template <class U>
    void return_value(U&& v) {
      this->state->value.emplace(std::forward<U>(v));
    }
  };
  using TaskHandle<T>::TaskHandle;
  T await_resume() {
    this->Observe();
    return std::move(*this->state_->value);
  }
};

template <>
class Task<void> : public TaskHandle<void> {
 public:
  struct promise_type : task_detail::PromiseBase<void, promise_type> {
    void return_void() {}
  };
  using TaskHandle<void>::TaskHandle;
  void await_resume() { Observe(); }
  // A task that is already complete.
  static Task Completed();
};

template <class T, class D>
Task<T> task_detail::PromiseBase<T, D>::get_return_object() {
  state->handle = std::coroutine_handle<D>::from_promise(static_cast<D&>(*this));
  state->world = CurrentWorldForTasks();
  TrackTask(state->world, state);
  return Task<T>(state);
}

}  // namespace haunt

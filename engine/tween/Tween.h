#pragma once
#include <coroutine>
#include <functional>
#include <memory>

#include "engine/loop/Waits.h"
#include "engine/tween/Ease.h"

namespace haunt {

struct TweenCore;

enum class LoopType {
  Restart,      // every loop plays from the start again
  Yoyo,         // every other loop plays backwards
  Incremental,  // every loop goes on from where the last one ended (value and position tweens)
};

// A shared handle to a running tween or sequence. Copies control the same
// tween; an empty handle reads as inactive and is ignored by every call.
// Settings may change until the tween starts moving (the frame after it is made).
//
// Awaitable: `co_await tween;` inside a routine or task resumes in the frame the
// tween completes, or at once when it is killed (or its target goes).
class Tween {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<TweenCore> core) : core_(std::move(core)) {}

  // Neither complete nor killed.
  bool IsActive() const;
  // Ran to its end (or was killed with complete = true).
  bool IsComplete() const;
  // Stops the tween; with `complete` it first jumps to its end values and runs OnComplete.
  void Kill(bool complete = false);

  Tween& OnComplete(std::function<void()> fn);
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // n < 0 loops for ever.
  Tween& SetLoops(int n, LoopType type = LoopType::Restart);
  // true: advanced by unscaled time (ignores the time scale and pauses).
  Tween& SetUpdate(bool unscaled);
  // The object Tweens::Kill(target) matches; transform tweens have their game object.
  Tween& SetTarget(Object* target);

  // One loop, without the delay.
  float Duration() const;
  // Delay and every loop; infinity for endless loops.
  float TotalDuration() const;
  // Seconds since the tween started counting (the delay included).
  float Elapsed() const;

  explicit operator bool() const { return core_ != nullptr; }
  bool operator==(const Tween& o) const { return core_ == o.core_; }
  const std::shared_ptr<TweenCore>& core() const { return core_; }

  bool await_ready() const noexcept { return !IsActive(); }
  template <HasResumableState P>
  bool await_suspend(std::coroutine_handle<P> h) {
    return AddWaiter(h.promise().state);
  }
  void await_resume() const noexcept {}

 protected:
  bool AddWaiter(std::shared_ptr<Resumable> who);  // false when already over
  std::shared_ptr<TweenCore> core_;
};

// Tweens laid out on one time line and played as one tween. A tween added to a
// sequence is no longer advanced on its own; it must not have started yet.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<TweenCore> core) : Tween(std::move(core)) {}

  // After everything added so far.
  Sequence& Append(const Tween& t);
  // At the same start as the tween added last.
  Sequence& Join(const Tween& t);
  // At `seconds` from the sequence's start.
  Sequence& Insert(float seconds, const Tween& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float seconds, std::function<void()> fn);
};

}  // namespace haunt

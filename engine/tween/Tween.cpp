/*
 * Carries a tween from local time to a shown value and on to its end, and gives callers a handle
 * over that shared state. Goto turns time into a loop number and an eased fraction, calls Begin
 * once after the delay, then Apply, and ends the tween through Finish or Stop. Both of these wake
 * the awaiting coroutines, but only Finish runs OnComplete. The Tween methods forward to the core
 * and do nothing when the handle is empty.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/tween/TweenCore.h"

namespace haunt {

namespace {
constexpr double kEps = 1e-6;  // same slack as timed waits, so both land in the same frame
}

// --- TweenCore ------------------------------------------------------------------

bool TweenCore::Goto(double t, bool canFinish) {
  if (!Active()) return true;
  if (TargetGone()) {
    Stop();
    return true;
  }
  if (t + kEps < delay) return false;
  if (!started) {
    started = true;
    Begin();
  }
  const double u = std::max(0.0, t - delay);
  const double d = LoopDuration();
  int loop = 0;
  double frac = 1;
  bool done = false;
  if (d <= 0) {
    loop = loops > 0 ? loops - 1 : 0;
    done = true;
  } else if (loops > 0 && u >= d * loops - kEps) {
    // frac is still 1 here, so the tween lands exactly on its end. With Yoyo and 2 loops, loop is
    // 1 and p becomes 0, which ends it on the start value.
    loop = loops - 1;
    done = canFinish;
  } else {
    loop = int(std::floor((u + kEps) / d));
    // The slack can push u just over into the next loop, which would make the fraction negative
    // without the max. For d = 0.5 and u = 1.2, loop is 2 and frac 0.4.
    frac = std::max(0.0, (u - loop * d) / d);
  }
  float p = float(frac);
  if (loopType == LoopType::Yoyo && loop % 2 == 1) p = 1 - p;
  Apply(EaseValue(ease, p), loop);
  if (done) Finish(true);
  return done;
}

void TweenCore::WakeWaiters() {
  auto list = std::move(waiters);
  waiters.clear();
  if (!world) return;
  for (auto& w : list) world->Resume(w);
}

void TweenCore::Finish(bool callComplete) {
  if (!Active()) return;
  // Set before the callback, so a Kill from inside OnComplete returns at once and cannot finish
  // the tween twice.
  complete = true;
  if (callComplete && onComplete) {
    try {
      onComplete();
    } catch (...) {
      if (world) world->ReportUnhandled("tween OnComplete", std::current_exception());
    }
  }
  WakeWaiters();
}

void TweenCore::Stop() {
  if (!Active()) return;
  killed = true;
  WakeWaiters();
}

void TweenCore::Kill(bool completeIt) {
  if (!Active()) return;
  if (!completeIt || TargetGone()) {
    Stop();
    return;
  }
  if (loops >= 0) {
    Goto(TotalDuration());
  } else {
    if (!started) {
      started = true;
      Begin();
    }
    Apply(EaseValue(ease, 1), 0);
  }
  // Does nothing when Goto has already finished the tween; the endless branch relies on it.
  Finish(true);
}

void TweenCore::Detach() {
  world = nullptr;
  killed = true;
  waiters.clear();
}

// --- Tween ------------------------------------------------------------------

bool Tween::IsActive() const {
  return core_ && core_->Active();
}

bool Tween::IsComplete() const {
  return core_ && core_->complete;
}

void Tween::Kill(bool complete) {
  if (core_) core_->Kill(complete);
}

Tween& Tween::OnComplete(std::function<void()> fn) {
  if (core_) core_->onComplete = std::move(fn);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (core_) core_->ease = ease;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (core_) core_->delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int n, LoopType type) {
  if (core_) {
    core_->loops = n == 0 ? 1 : n;
    core_->loopType = type;
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (core_) core_->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (core_) {
    core_->target = Ref<Object>(target);
    core_->hasTarget = target != nullptr;
  }
  return *this;
}

float Tween::Duration() const {
  return core_ ? float(core_->LoopDuration()) : 0.0f;
}

float Tween::TotalDuration() const {
  return core_ ? float(core_->TotalDuration()) : 0.0f;
}

float Tween::Elapsed() const {
  return core_ ? float(core_->elapsed) : 0.0f;
}

bool Tween::AddWaiter(std::shared_ptr<Resumable> who) {
  if (!IsActive()) return false;
  core_->waiters.push_back(std::move(who));
  return true;
}

}  // namespace haunt

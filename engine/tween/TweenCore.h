#pragma once
// Internals shared by Tween.cpp and Tweens.cpp; not for use outside engine/tween.
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/loop/Resumable.h"
#include "engine/tween/Tween.h"

namespace haunt {

class World;

struct TweenCore {
  virtual ~TweenCore() = default;

  World* world = nullptr;  // cleared when the world's Tweens go away
  Ref<Object> target;
  bool hasTarget = false;
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::OutQuad;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  std::function<void()> onComplete;
  std::vector<std::shared_ptr<Resumable>> waiters;

  long createdFrame = 0;  // not advanced in the frame it was made
  double elapsed = 0;
  bool started = false;  // past its delay; start values taken
  bool complete = false;
  bool killed = false;
  bool nested = false;  // owned by a sequence

  bool Active() const { return !complete && !killed; }
  virtual double LoopDuration() const { return duration; }
  double TotalDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + LoopDuration() * loops;
  }
  virtual bool TargetGone() const { return hasTarget && !target; }

  // Takes the start values (the tween's first frame past its delay).
  virtual void Begin() {}
  // Shows the tween at eased progress `e` of loop number `loop`.
  virtual void Apply(float e, int loop) = 0;
  // Makes a finished tween playable again from its kept start values (sequence loops).
  virtual void Rewind() { complete = false; }
  // Kills what inside matches `obj` (sequences pass it on to their children).
  virtual int KillInside(Object*, bool) { return 0; }

  // Shows the tween at local time `t` (delay included); true once it has ended.
  // A sequence playing backwards passes canFinish = false: reaching the end is not finishing.
  bool Goto(double t, bool canFinish = true);
  // Marks it complete, runs OnComplete (when asked) and wakes its awaiters.
  void Finish(bool callComplete);
  // Killed without completing; awaiters wake.
  void Stop();
  void Kill(bool complete);
  void WakeWaiters();
  // World teardown: nothing runs any more.
  virtual void Detach();
};

// An empty sequence (Linear ease, no target).
std::shared_ptr<TweenCore> MakeSequenceCore(World& world);

}  // namespace haunt

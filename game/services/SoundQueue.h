#pragma once
#include <deque>
#include <optional>

#include "game/services/SoundWithTime.h"

namespace haunt {

// Spaces queued effects at least `minLatency` of real time apart (the first
// after a quiet spell waits too) and drops those whose turn comes more than
// `maxLatency` after their request. At most one entry is taken per frame.
class SoundQueue {
 public:
  void Push(const SoundWithTime& s) { queue_.push_back(s); }
  // One frame: `realDelta` is the last frame's real duration, `now` the real time.
  // Returns the sound to play now, if any.
  std::optional<Sound> Advance(float realDelta, float now, float minLatency, float maxLatency);

  bool empty() const { return queue_.empty(); }
  size_t size() const { return queue_.size(); }
  float timer() const { return timer_; }
  const SoundWithTime& workingSound() const { return workingSound_; }

 private:
  std::deque<SoundWithTime> queue_;
  SoundWithTime workingSound_;
  float timer_ = 0;
};

}  // namespace haunt

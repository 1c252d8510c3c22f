/*
 * Releases queued sounds one by one as real time accumulates, discarding those that waited too
 * long.
 */
#include "game/services/SoundQueue.h"

namespace haunt {

std::optional<Sound> SoundQueue::Advance(float realDelta, float now, float minLatency, float maxLatency) {
  if (queue_.empty()) return std::nullopt;  // the timer rests while nothing waits
  timer_ += realDelta;
  if (timer_ < minLatency) return std::nullopt;
  workingSound_ = queue_.front();
  queue_.pop_front();
  timer_ = 0;
  // With maxLatency 0.5, a request made at 10.0 plays at 10.5 but is dropped at 10.75; unscaled
  // entries skip this test.
  if (workingSound_.unscaled || now - workingSound_.time <= maxLatency) return workingSound_.sound;
  return std::nullopt;
}

}  // namespace haunt

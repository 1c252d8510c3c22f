/*
 * Drives a frame function from the browser's animation callback. The Loop lives on the heap
 * because RunAnimationFrames returns while the page goes on ticking, and Tick deletes it once the
 * function returns false.
 */
#include "engine/web/WebFrameLoop.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <memory>

namespace haunt {

namespace {

struct Loop {
  std::function<bool(double)> frame;
  double maxDelta;
  double last = -1;  // ms, the animation callback's clock
};

EM_BOOL Tick(double nowMs, void* data) {
  auto* loop = static_cast<Loop*>(data);
  // With a maxDelta of 0.1, ticks at 1000 and 1016 ms give 0.016, and a five-second gap gives 0.1.
  const double dt = loop->last < 0 ? 0 : std::clamp((nowMs - loop->last) / 1000.0, 0.0, loop->maxDelta);
  loop->last = nowMs;
  if (loop->frame(dt)) return EM_TRUE;
  delete loop;
  return EM_FALSE;
}

}  // namespace

void RunAnimationFrames(std::function<bool(double dt)> frame, double maxDelta) {
  emscripten_request_animation_frame_loop(&Tick, new Loop{std::move(frame), maxDelta});
}

}  // namespace haunt

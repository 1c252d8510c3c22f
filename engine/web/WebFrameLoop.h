#pragma once
#include <functional>

namespace haunt {

// Calls `frame(seconds since the last call)` from the browser's animation callback, once per
// displayed frame, until it returns false. Returns at once: the page drives the frames. The
// first call gets 0; a hidden tab's pause comes back as one frame of at most `maxDelta`.
void RunAnimationFrames(std::function<bool(double dt)> frame, double maxDelta = 0.1);

}  // namespace haunt

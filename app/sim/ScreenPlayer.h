#pragma once

namespace haunt {

class Input;

// Something at the screen that makes touches frame by frame, as a person would: the random
// player of the soak and the bot. It queues this frame's touches before the world steps.
class ScreenPlayer {
 public:
  virtual ~ScreenPlayer() = default;
  // `now` is the world's unscaled time.
  virtual void Frame(Input& input, double now) = 0;
  virtual long gestures() const = 0;
  virtual long taps() const = 0;
};

}  // namespace haunt

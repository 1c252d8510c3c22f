#pragma once
#include <string>
#include <vector>

#include "engine/input/Touch.h"

namespace haunt {

class Input;

// Something at the screen that makes touches frame by frame, as a person would: the random
// player of the soak and the bot. It queues this frame's touches before the world steps, and can
// keep them as an input script that plays the same touches again.
class ScreenPlayer {
 public:
  virtual ~ScreenPlayer() = default;
  // `now` is the world's unscaled time.
  virtual void Frame(Input& input, double now) = 0;
  virtual long gestures() const = 0;
  virtual long taps() const = 0;

  // Keeps every touch from now until the level's first result.
  void StartRecording() { recording_ = true; }
  void StopRecording() { recording_ = false; }
  // The kept touches as an input script (engine/input's format), one step a line.
  std::string RecordedScript() const;

 protected:
  // Queues a touch, and keeps it while recording.
  void Touch(Input& input, const TouchEvent& e, double now);

 private:
  struct Kept {
    double t;
    TouchEvent e;
  };
  bool recording_ = false;
  std::vector<Kept> kept_;
};

}  // namespace haunt

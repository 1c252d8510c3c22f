#pragma once
#include <algorithm>
#include <cstddef>
#include <glm/vec2.hpp>
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/input/InputScript.h"
#include "engine/input/Touch.h"
#include "engine/input/VirtualStick.h"

namespace haunt {

// The touch screen as the game reads it. Platforms (the desktop window, a script
// in the simulator) queue events with Push; SampleInput, the player loop's input
// step, applies them in order, so positions, deltas and phases hold for a whole
// frame. Reach it with world.GetSystem<Input>().
//
// Touches are listed oldest first. A touch reads Began in the frame it lands
// (delta = its movement within that frame), Moved or Stationary while it stays, and
// Ended in the frame it lifts; it still counts in touchCount() during that frame and
// is gone the next. A touch that lands and lifts within one frame reads Began, then
// Ended in the next frame, so neither phase is lost.
class Input : public WorldSystem {
 public:
  explicit Input(World& world);

  void Push(const TouchEvent& e) { queue_.push_back({false, e, {}}); }
  // Queues a direct stick value (see VirtualStick::SetValue).
  void PushStick(glm::vec2 value) { queue_.push_back({true, {}, value}); }

  size_t touchCount() const { return touches_.size(); }
  // The touches the UI has not claimed, in order: what steers the game.
  size_t freeTouchCount() const;
  Touch GetFreeTouch(size_t index) const;
  // The UI took the finger (it landed on a control): until it lifts it no longer drives the stick
  // and is no free touch.
  void ClaimTouch(int fingerId);
  // The touch at `index` (0 = oldest); a default touch when out of range.
  Touch GetTouch(size_t index) const;

  // The primary pointer is the touch at index 0.
  bool PointerDown() const;  // landed this frame
  bool PointerHeld() const;  // on the screen and not lifting this frame
  bool PointerUp() const;    // lifted this frame

  const VirtualStick& stick() const { return stick_; }
  VirtualStick& stick() { return stick_; }
  // Switches the on-screen controls (the stick). While off the stick reads zero and
  // not pressed, ignores touches and direct values; touches are still tracked.
  // The switch belongs to the scene that was active when it went off: once another
  // scene becomes active the controls are on again, as a fresh level expects.
  void SetOnScreenControls(bool on);
  bool onScreenControls() const { return stick_.active(); }

  float screenWidth() const { return screen_.x; }
  float screenHeight() const { return screen_.y; }
  glm::vec2 screenSize() const { return screen_; }
  void SetScreenSize(float width, float height) {
    screen_ = {width, height};
    stick_.SetScreenShortSide(std::min(width, height));
  }

  // Feeds the script's steps whose time has come (t <= unscaled time) at each
  // input step, before the queued events. Replaces any script playing.
  void PlayScript(InputScript script);
  bool scriptFinished() const { return scriptNext_ >= script_.steps().size(); }

  void SampleInput() override;

 private:
  struct Queued {
    bool isStick;
    TouchEvent touch;
    glm::vec2 stick;
  };
  struct Tracked {
    Touch touch;
    glm::vec2 frameStart{0.f};
    bool endNextFrame = false;
  };
  void Apply(const Queued& q);
  Tracked* Find(int fingerId);

  std::vector<Queued> queue_;
  std::vector<Tracked> touches_;
  VirtualStick stick_;
  glm::vec2 screen_{1080.f, 1920.f};
  InputScript script_;
  size_t scriptNext_ = 0;
  int offScene_ = -1;  // handle of the scene that switched the controls off
};

}  // namespace haunt

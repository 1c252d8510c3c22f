#pragma once
#include <cstdint>
#include <glm/vec2.hpp>

#include "app/sim/ScreenPlayer.h"

namespace haunt {

// A random player for long runs: one finger that lands, drags smoothly for a few hundred
// ms to several seconds with a slowly turning direction, lifts, and pauses; now and then a
// tap instead of a drag. The same seed gives the same touches for the same frame times.
// It stays inside the screen and never lands in the top band, where the HUD's buttons
// (the design panel's among them) would change the game's course as no player of a level does.
class RandomPlayer : public ScreenPlayer {
 public:
  explicit RandomPlayer(uint64_t seed);

  // Queues this frame's touches; `now` is the world's unscaled time.
  void Frame(Input& input, double now) override;

  long gestures() const override { return gestures_; }
  long taps() const override { return taps_; }

 private:
  enum class Phase { Pause, Drag, Tap };

  uint64_t Next();
  double Uniform(double lo, double hi);
  bool Chance(double p) { return Uniform(0, 1) < p; }
  glm::vec2 LandingPoint(glm::vec2 screen);
  void StartGesture(Input& input, double now, glm::vec2 screen);
  void NewSegment(double now);
  void Lift(Input& input, double now);

  uint64_t state_;
  Phase phase_ = Phase::Pause;
  double until_ = 0;       // when the current phase ends
  double last_ = -1;       // the previous frame's time
  glm::vec2 centre_{0.f};  // where the finger landed: the floating stick's centre
  glm::vec2 finger_{0.f};
  // The drag's offset from the centre in polar form, eased toward per-segment targets.
  double heading_ = 0, turn_ = 0, turnTarget_ = 0;
  double radius_ = 0, radiusTarget_ = 0;
  double segmentUntil_ = 0;
  long gestures_ = 0, taps_ = 0;
};

}  // namespace haunt

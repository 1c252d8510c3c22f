#include "app/sim/RandomPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"

namespace haunt {

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kMargin = 24;      // pixels kept from the screen's edges
constexpr float kTopBand = 0.15f;  // fraction of the height where no finger lands
constexpr float kBottomBand = 0.05f;
}  // namespace

// splitmix64: a few lines, the same numbers on every platform (the standard
// distributions are not specified bit for bit).
RandomPlayer::RandomPlayer(uint64_t seed) : state_(seed ^ 0x5eed5eed5eed5eedull) {}

uint64_t RandomPlayer::Next() {
  uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

double RandomPlayer::Uniform(double lo, double hi) {
  return lo + (hi - lo) * double(Next() >> 11) * 0x1.0p-53;
}

glm::vec2 RandomPlayer::LandingPoint(glm::vec2 screen) {
  // Thumbs land mostly around the middle of the screen; a uniform point in a centred box,
  // half the time narrowed to the middle half.
  const bool middle = Chance(0.5);
  const float x0 = middle ? screen.x * 0.25f : kMargin, x1 = middle ? screen.x * 0.75f : screen.x - kMargin;
  const float y0 = screen.y * (middle ? 0.3f : kBottomBand), y1 = screen.y * (middle ? 0.7f : 1 - kTopBand);
  return {float(Uniform(x0, x1)), float(Uniform(y0, y1))};
}

void RandomPlayer::NewSegment(double now) {
  segmentUntil_ = now + Uniform(0.2, 1.2);
  turnTarget_ = Chance(0.3) ? 0.0 : Uniform(-3.0, 3.0);  // radians a second
  radiusTarget_ = Chance(0.1) ? Uniform(0, 30) : Uniform(60, 280);
}

void RandomPlayer::StartGesture(Input& input, double now, glm::vec2 screen) {
  centre_ = finger_ = LandingPoint(screen);
  Touch(input, {TouchAction::Down, finger_, 0}, now);
  ++gestures_;
  if (Chance(0.15)) {
    ++taps_;
    phase_ = Phase::Tap;
    until_ = now + Uniform(0.05, 0.2);
    return;
  }
  phase_ = Phase::Drag;
  // Mostly short steering strokes, a third of them long ones.
  until_ = now + (Chance(0.67) ? Uniform(0.3, 2.5) : Uniform(2.5, 7.0));
  heading_ = Uniform(-kPi, kPi);
  turn_ = 0;
  radius_ = 0;
  NewSegment(now);
}

void RandomPlayer::Lift(Input& input, double now) {
  Touch(input, {TouchAction::Up, finger_, 0}, now);
  phase_ = Phase::Pause;
  // Long enough, often, for the ghost to appear and scare; sometimes a quick re-grab.
  until_ = now + (Chance(0.2) ? Uniform(4.0, 9.0) : Uniform(0.15, 4.0));
}

void RandomPlayer::Frame(Input& input, double now) {
  const glm::vec2 screen = input.screenSize();
  const double dt = last_ < 0 ? 0 : std::max(0.0, now - last_);
  last_ = now;
  switch (phase_) {
    case Phase::Pause:
      if (now >= until_) StartGesture(input, now, screen);
      break;
    case Phase::Tap:
      if (now >= until_) Lift(input, now);
      break;
    case Phase::Drag: {
      if (now >= until_) {
        Lift(input, now);
        break;
      }
      if (now >= segmentUntil_) NewSegment(now);
      // First-order easing keeps the finger's path smooth however the targets jump.
      const double ease = 1 - std::exp(-6 * dt);
      turn_ += (turnTarget_ - turn_) * ease;
      radius_ += (radiusTarget_ - radius_) * ease;
      heading_ += turn_ * dt;
      glm::vec2 p =
          centre_ + float(radius_) * glm::vec2(float(std::cos(heading_)), float(std::sin(heading_)));
      p.x = std::clamp(p.x, kMargin, screen.x - kMargin);
      p.y = std::clamp(p.y, kMargin, screen.y - kMargin);
      if (std::abs(p.x - finger_.x) + std::abs(p.y - finger_.y) >= 0.5f) {
        finger_ = p;
        Touch(input, {TouchAction::Move, finger_, 0}, now);
      }
      break;
    }
  }
}

}  // namespace haunt

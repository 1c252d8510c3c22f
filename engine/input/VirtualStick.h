#pragma once
#include <glm/vec2.hpp>

namespace haunt {

// The on-screen floating stick: the finger that lands while the stick is free
// becomes its finger, the landing point is the centre, and the value is the
// offset from the centre divided by radius(), kept inside the unit disc.
// The reach is a fraction of the screen's short side, so the same drag across
// the same share of any screen gives the same value.
// Owned and fed by Input; read it through Input::stick().
class VirtualStick {
 public:
  static constexpr float kDefaultReach = 150.f / 1080.f;
  // Finger travel for full deflection, as a fraction of the screen's short side.
  float reach = kDefaultReach;
  // Deflections shorter than this (fraction of radius) read as zero; the rest is rescaled to 0..1.
  float deadZone = 0.f;
  // The stick counts as pressed while the value is longer than this.
  float pressThreshold = 0.f;

  glm::vec2 value() const { return active_ ? value_ : glm::vec2(0.f); }
  bool pressed() const;
  // The finger that drives the stick, or -1.
  int fingerId() const { return active_ ? finger_ : -1; }
  glm::vec2 centre() const { return centre_; }
  // Pixels of finger travel for full deflection on the current screen.
  float radius() const { return reach * shortSide_; }
  float screenShortSide() const { return shortSide_; }
  // Called by Input when the screen changes size.
  void SetScreenShortSide(float pixels) { shortSide_ = pixels > 0.f ? pixels : 0.f; }
  bool active() const { return active_; }

  // Called by Input as events are applied.
  void SetActive(bool on);
  void FingerDown(int id, glm::vec2 pos);
  void FingerMove(int id, glm::vec2 pos);
  void FingerUp(int id);
  // Sets the value directly (scripts, tests); it holds until the stick's finger moves or lifts.
  void SetValue(glm::vec2 v);

 private:
  glm::vec2 Shape(glm::vec2 raw) const;
  bool active_ = true;
  int finger_ = -1;
  float shortSide_ = 1080.f;
  glm::vec2 centre_{0.f};
  glm::vec2 value_{0.f};
};

}  // namespace haunt

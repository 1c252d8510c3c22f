#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/input/Touch.h"

namespace haunt {

// Turns window pointer events into the input model's touches. Window coordinates
// are pixels from the top-left, y down; touches are pixels from the bottom-left, y up,
// in a screen the size of the window (the Input screen size is the window's, so the
// canvas scaler maps the UI onto it). The mouse is a finger while a button is held.
// Fingers and the mouse take the lowest free finger id, so the first one down is 0.
class PointerMapper {
 public:
  void SetWindowSize(float width, float height);

  std::optional<TouchEvent> MouseDown(float x, float y);
  std::optional<TouchEvent> MouseMove(float x, float y);
  std::optional<TouchEvent> MouseUp(float x, float y);
  // Touch-screen fingers: `key` is the platform's finger id, x and y are fractions of the window.
  std::optional<TouchEvent> FingerDown(int64_t key, float nx, float ny);
  std::optional<TouchEvent> FingerMove(int64_t key, float nx, float ny);
  std::optional<TouchEvent> FingerUp(int64_t key, float nx, float ny);
  // Lifts every finger still down (the window lost focus): one Up each.
  std::vector<TouchEvent> LiftAll();

 private:
  static constexpr int64_t kMouseKey = -1;
  struct Slot {
    int64_t key;
    int id;
    glm::vec2 last;
  };
  glm::vec2 ToScreen(float x, float y) const { return {x, height_ - y}; }
  std::optional<TouchEvent> Down(int64_t key, glm::vec2 p);
  std::optional<TouchEvent> Move(int64_t key, glm::vec2 p);
  std::optional<TouchEvent> Up(int64_t key, glm::vec2 p);

  float width_ = 1080, height_ = 1920;
  std::vector<Slot> slots_;
};

}  // namespace haunt

/*
 * Tracks pressed pointers in slots_, one slot per key, and turns window events into touches. The
 * mouse and finger methods convert to screen pixels first, then share Down, Move and Up, which
 * add, update and remove a slot. A Move or Up without a prior Down yields nothing.
 */
#include "engine/sdl/PointerMapper.h"

#include <algorithm>

namespace haunt {

// Both kinds of pointer need the height for the y flip; only fingers use the width. Positions
// already stored are not rescaled.
void PointerMapper::SetWindowSize(float width, float height) {
  width_ = width;
  height_ = height;
}

std::optional<TouchEvent> PointerMapper::Down(int64_t key, glm::vec2 p) {
  for (auto& s : slots_)
    if (s.key == key) return std::nullopt;  // already down: a repeated press changes nothing
  // Finds the smallest unused id: with 0 and 2 held, the next press gets 1.
  int id = 0;
  while (std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.id == id; })) ++id;
  slots_.push_back({key, id, p});
  return TouchEvent{TouchAction::Down, p, id};
}

std::optional<TouchEvent> PointerMapper::Move(int64_t key, glm::vec2 p) {
  for (auto& s : slots_)
    if (s.key == key) {
      // Remembered so LiftAll can end the touch where it last was.
      s.last = p;
      return TouchEvent{TouchAction::Move, p, s.id};
    }
  return std::nullopt;  // a mouse moving with no button held is not a touch
}

std::optional<TouchEvent> PointerMapper::Up(int64_t key, glm::vec2 p) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].key == key) {
      // Copied before the erase, which destroys or overwrites this slot.
      int id = slots_[i].id;
      slots_.erase(slots_.begin() + long(i));
      return TouchEvent{TouchAction::Up, p, id};
    }
  return std::nullopt;
}

std::optional<TouchEvent> PointerMapper::MouseDown(float x, float y) {
  return Down(kMouseKey, ToScreen(x, y));
}
std::optional<TouchEvent> PointerMapper::MouseMove(float x, float y) {
  return Move(kMouseKey, ToScreen(x, y));
}
std::optional<TouchEvent> PointerMapper::MouseUp(float x, float y) {
  return Up(kMouseKey, ToScreen(x, y));
}

std::optional<TouchEvent> PointerMapper::FingerDown(int64_t key, float nx, float ny) {
  // In a 1080 x 1920 window, (0.25, 0.25) becomes (270, 480), then (270, 1440) after the flip.
  return Down(key, ToScreen(nx * width_, ny * height_));
}
std::optional<TouchEvent> PointerMapper::FingerMove(int64_t key, float nx, float ny) {
  return Move(key, ToScreen(nx * width_, ny * height_));
}
std::optional<TouchEvent> PointerMapper::FingerUp(int64_t key, float nx, float ny) {
  return Up(key, ToScreen(nx * width_, ny * height_));
}

std::vector<TouchEvent> PointerMapper::LiftAll() {
  std::vector<TouchEvent> out;
  for (auto& s : slots_) out.push_back({TouchAction::Up, s.last, s.id});
  // With the slots gone, a late release of the same pointer returns nothing instead of a second
  // Up.
  slots_.clear();
  return out;
}

}  // namespace haunt

#pragma once
#include <glm/vec2.hpp>

namespace haunt {

// Screen coordinates are pixels from the bottom-left corner, y up, so a drag
// upwards has a positive y delta. Platforms with y-down windows flip on push.

enum class TouchPhase { Began, Moved, Stationary, Ended };

// One finger as seen during one frame.
struct Touch {
  int fingerId = 0;
  glm::vec2 position{0.f};
  glm::vec2 deltaPosition{0.f};  // movement since the previous frame's input step
  glm::vec2 startPosition{0.f};
  TouchPhase phase = TouchPhase::Began;
  bool claimed = false;  // taken by the UI where it landed: it does not steer the game
};

enum class TouchAction { Down, Move, Up };

// What a platform reports about a finger; queued and applied at the next input step.
struct TouchEvent {
  TouchAction action = TouchAction::Down;
  glm::vec2 position{0.f};
  int fingerId = 0;
};

}  // namespace haunt

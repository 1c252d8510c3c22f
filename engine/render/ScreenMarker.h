#pragma once
#include <glm/glm.hpp>
#include <string>

#include "engine/core/Component.h"

namespace haunt {

// Where a marker for a world point goes on a screen of `screen` pixels (y up): the projected
// point when it is inside the screen, else on the screen's edge, `margin` pixels in, along the
// way from the centre towards the point (a point behind the camera points the other way round).
struct MarkerPlacement {
  bool onScreen = false;
  glm::vec2 position{0};   // screen pixels
  glm::vec2 direction{0};  // unit, from the screen's centre towards the point
};
MarkerPlacement PlaceMarker(const glm::mat4& viewProjection, glm::vec3 point, glm::vec2 screen, float margin);

// A label over its object (a "!" over a frightened head, a warning over a hunter) that, while
// the object is outside the view, sits on the screen's edge pointing at it. Shown by Show()
// for `duration` seconds of game time (0: until Hide), popping in and fading out. Drawn over the
// world and under the canvases (RenderSystem); sizes are shares of the screen's short side.
class ScreenMarker : public Component {
  HAUNT_TYPE(ScreenMarker, Component)
 public:
  std::string text = "!";
  glm::vec4 color{1, 0.85f, 0.2f, 1};
  glm::vec4 background{0, 0, 0, 0};  // a badge behind the text; transparent: none
  float size = 0.07f;                // the text's height
  glm::vec3 offset{0, 2.2f, 0};      // from the object's position, world axes
  bool overhead = true;              // drawn over the object while it is in view
  bool edge = true;                  // drawn on the screen's edge while it is not
  float margin = 0.07f;
  float duration = 0;

  void Show();
  void Hide();
  bool shown() const { return shown_; }
  // 0..1 while shown: the pop-in grows it, the last 0.3 s of a timed marker fade it.
  float scale() const;
  float alpha() const;
  glm::vec3 anchor() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  bool shown_ = false;
  float age_ = 0;
};

}  // namespace haunt

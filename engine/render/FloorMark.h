#pragma once
#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace haunt {

// A ring flat on the floor, with a faint fill, at a world point or under its object: where a
// trap will land, where the drifting ghost is. Drawn as unlit strips; the fill throbs while shown.
class FloorMark : public Component {
  HAUNT_TYPE(FloorMark, Component)
 public:
  float radius = 0.7f;
  float width = 0.08f;
  glm::vec4 color{1, 0.55f, 0.1f, 0.9f};
  float fill = 0.25f;         // the inside's opacity as a share of the ring's
  float height = 0.03f;       // world y of the ring
  bool followObject = false;  // centred under the object, else at `center`
  glm::vec3 center{0};
  float pulse = 0.5f;  // share of the fill's opacity that throbs (3 times a second)
  int32_t segments = 40;

  void Show();
  void Hide();
  bool shown() const { return shown_; }
  void SetCenter(glm::vec3 p) { center = p; }
  glm::vec3 worldCenter() const;
  // The fill's colour as drawn now, with the pulse.
  glm::vec4 fillColor() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnUpdate() override;

 private:
  bool shown_ = false;
  float age_ = 0;
};

}  // namespace haunt

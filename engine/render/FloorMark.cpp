/*
 * Holds a floor ring's visibility and pulse clock, from which its centre and fill colour are
 * worked out on request. Enabling lists it with the render system, but it stays hidden until Show.
 */
#include "engine/render/FloorMark.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(FloorMark) {
  t.Field("radius", &FloorMark::radius);
  t.Field("width", &FloorMark::width);
  t.Field("color", &FloorMark::color);
  t.Field("fill", &FloorMark::fill);
  t.Field("height", &FloorMark::height);
  t.Field("followObject", &FloorMark::followObject);
  t.Field("center", &FloorMark::center);
  t.Field("pulse", &FloorMark::pulse);
  t.Field("segments", &FloorMark::segments);
  t.Method("Show", &FloorMark::Show);
  t.Method("Hide", &FloorMark::Hide);
}

void FloorMark::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void FloorMark::OnDisable() {
  // Enabling the mark again shows nothing until Show is called.
  shown_ = false;
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

void FloorMark::OnUpdate() {
  if (shown_) age_ += world().time().deltaTime;
}

void FloorMark::Show() {
  // Repeating Show on a visible mark lets the pulse run on instead of jumping back to its start.
  if (!shown_) age_ = 0;
  shown_ = true;
}

void FloorMark::Hide() {
  shown_ = false;
}

glm::vec3 FloorMark::worldCenter() const {
  glm::vec3 c = followObject ? transform().position() : center;
  c.y = height;
  return c;
}

glm::vec4 FloorMark::fillColor() const {
  const float p = std::clamp(pulse, 0.f, 1.f);
  glm::vec4 c = color;
  // With alpha 0.9, fill 0.25 and pulse 0.5, alpha starts at 0.225 and dips to 0.1125 after a
  // sixth of a second.
  c.a *= std::clamp(fill, 0.f, 1.f) * (1 - p * 0.5f * (1 - std::cos(6.2831853f * 3 * age_)));
  return c;
}

}  // namespace haunt

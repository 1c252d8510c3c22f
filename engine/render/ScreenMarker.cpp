/*
 * Turns a world point into a screen position, or a spot on the screen's edge when the point is out
 * of view, and times a label's appearance. Show restarts the age, OnUpdate advances it by the
 * world's delta time, and scale and alpha derive from it on request. Enabling only registers the
 * marker for drawing; it stays hidden until Show, and disabling hides it again.
 */
#include "engine/render/ScreenMarker.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(ScreenMarker) {
  t.Field("text", &ScreenMarker::text);
  t.Field("color", &ScreenMarker::color);
  t.Field("background", &ScreenMarker::background);
  t.Field("size", &ScreenMarker::size);
  t.Field("offset", &ScreenMarker::offset);
  t.Field("overhead", &ScreenMarker::overhead);
  t.Field("edge", &ScreenMarker::edge);
  t.Field("margin", &ScreenMarker::margin);
  t.Field("duration", &ScreenMarker::duration);
  t.Method("Show", &ScreenMarker::Show);
  t.Method("Hide", &ScreenMarker::Hide);
}

MarkerPlacement PlaceMarker(const glm::mat4& viewProjection, glm::vec3 point, glm::vec2 screen,
                            float margin) {
  MarkerPlacement out;
  const glm::vec4 clip = viewProjection * glm::vec4(point, 1);
  const glm::vec2 half = screen * 0.5f;
  glm::vec2 d;
  if (clip.w > 1e-5f) {
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 at = (ndc * 0.5f + 0.5f) * screen;
    if (std::abs(ndc.x) <= 1 && std::abs(ndc.y) <= 1) {
      out.onScreen = true;
      out.position = at;
      const float l = glm::length(at - half);
      out.direction = l > 1e-4f ? (at - half) / l : glm::vec2(0, -1);
      return out;
    }
    // Pixels keep the angle true on a non-square screen: at 1000 x 2000, ndc (2, 1) becomes (1000,
    // 1000), a real diagonal.
    d = ndc * half;
  } else {
    // Behind the eye the division mirrors the point; the undivided clip position keeps its side.
    d = glm::vec2(clip) * half;
  }
  const float len = glm::length(d);
  d = len > 1e-6f ? d / len : glm::vec2(0, -1);
  const glm::vec2 inner = glm::max(half - glm::vec2(margin), glm::vec2(0));
  // The nearer border stops the ray. With inner (400, 900) and a diagonal d, t is min(566, 1273),
  // so the marker lands 400 pixels right of and above the centre. A unit d has at least one usable
  // axis, so t gets set.
  float t = std::numeric_limits<float>::max();
  if (std::abs(d.x) > 1e-6f) t = std::min(t, inner.x / std::abs(d.x));
  if (std::abs(d.y) > 1e-6f) t = std::min(t, inner.y / std::abs(d.y));
  out.position = half + d * t;
  out.direction = d;
  return out;
}

void ScreenMarker::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void ScreenMarker::OnDisable() {
  shown_ = false;
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

void ScreenMarker::OnUpdate() {
  if (!shown_) return;
  age_ += world().time().deltaTime;
  if (duration > 0 && age_ >= duration) shown_ = false;
}

void ScreenMarker::Show() {
  shown_ = true;
  age_ = 0;
}

void ScreenMarker::Hide() {
  shown_ = false;
}

float ScreenMarker::scale() const {
  // Pops in at 1.6 times its size and settles within 0.15 s.
  const float k = std::clamp(age_ / 0.15f, 0.f, 1.f);
  return 1.6f - 0.6f * k;
}

float ScreenMarker::alpha() const {
  if (!shown_) return 0;
  if (duration <= 0) return 1;
  // Fades over the last 0.3 s: duration 2 at age 1.85 gives 0.5. A duration below 0.3 starts
  // partly faded.
  return std::clamp((duration - age_) / 0.3f, 0.f, 1.f);
}

glm::vec3 ScreenMarker::anchor() const {
  return transform().position() + offset;
}

}  // namespace haunt

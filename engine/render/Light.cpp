/*
 * Lists a light with the render system for its whole life, and keeps values set through
 * SetIntensity from going negative.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

// These numbers repeat LightType's values, so change both together.
HAUNT_ENUM(LightType, {{"Point", 0}, {"Spot", 1}, {"Directional", 2}});

HAUNT_REGISTER(Light) {
  t.Field("type", &Light::type);
  t.Field("color", &Light::color);
  t.Field("intensity", Light::IntensityField());
  t.Field("range", &Light::range);
  t.Field("spotAngle", &Light::spotAngle);
  t.Field("shadows", &Light::shadows);
  t.Field("shadowStrength", &Light::shadowStrength);
  t.Field("ambient", &Light::ambient);
}

void Light::OnCreate() {
  world().GetSystem<RenderSystem>().Add(this);
}

void Light::OnDestroy() {
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

void Light::SetIntensity(float v) {
  // NaN and negative values are stored as 0: -2 becomes 0, while 1.5 stays 1.5.
  intensity_ = std::isnan(v) ? 0.f : std::max(0.f, v);
}

}  // namespace haunt

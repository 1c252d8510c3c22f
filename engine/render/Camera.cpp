/*
 * Keeps the render system informed of which cameras are enabled: each adds itself on enable and
 * takes itself out on disable, and Main asks that system for its pick.
 */
#include "engine/render/Camera.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("clearColor", &Camera::clearColor);
  t.Field("depth", &Camera::depth);
  t.Field("fogStart", &Camera::fogStart);
  t.Field("fogEnd", &Camera::fogEnd);
  t.Field("postProcessing", &Camera::postProcessing);
  t.Field("postProcessProfile", &Camera::postProcessProfile);
}

Camera* Camera::Main(World& world) {
  auto* r = world.FindSystem<RenderSystem>();
  // A world without a render system has no main camera, so callers must handle null.
  return r ? r->mainCamera() : nullptr;
}

void Camera::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void Camera::OnDisable() {
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

}  // namespace haunt

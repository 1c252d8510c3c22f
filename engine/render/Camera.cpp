#include "engine/render/Camera.h"

#include "engine/core/World.h"

namespace haunt {

HAUNT_REGISTER(Camera) {
  t.Field("fieldOfView", &Camera::fieldOfView);
  t.Field("nearClipPlane", &Camera::nearClipPlane);
  t.Field("farClipPlane", &Camera::farClipPlane);
  t.Field("clearColor", &Camera::clearColor);
  t.Field("depth", &Camera::depth);
  t.Field("postProcessing", &Camera::postProcessing);
  t.Field("postProcessProfile", &Camera::postProcessProfile);
}

Camera* Camera::Main(World& world) {
  Camera* best = nullptr;
  for (Camera* c : world.FindObjectsOfType<Camera>())
    if (c->enabled() && (!best || c->depth < best->depth)) best = c;
  return best;
}

}  // namespace haunt

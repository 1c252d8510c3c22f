/*
 * Builds a flat triangle fan around the character each frame, with its rim at the first wall hit
 * or at full radius. OnLateUpdate casts the rays, fills the arrays and copies them to the
 * MeshFilter's mesh, if there is one.
 */
#include "game/townsfolk/FieldOfView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshFilter.h"

namespace haunt {

HAUNT_REGISTER(FieldOfView) {
  t.Field("_fieldOfView", &FieldOfView::_fieldOfView);
  t.Field("_frameCount", &FieldOfView::_frameCount);
  t.Field("_radius", &FieldOfView::_radius);
  t.Field("_wallMask", &FieldOfView::_wallMask);
}

namespace {
constexpr float kDegToRad = 3.1415927f / 180.f;
}

// Degrees measured from +z towards +x: 0 gives (0, 0, 1) and 90 gives (1, 0, 0).
glm::vec3 FieldOfView::DirectionFromAngle(float angle) {
  return {std::sin(angle * kDegToRad), 0.f, std::cos(angle * kDegToRad)};
}

Mesh* FieldOfView::mesh() const {
  auto* filter = GetComponent<MeshFilter>();
  return filter ? &filter->mesh : nullptr;
}

void FieldOfView::OnStart() {
  if (Mesh* m = mesh()) {
    m->shape = MeshShape::Triangles;
    m->Clear();
  }
}

void FieldOfView::OnLateUpdate() {
  // The fan is only something to look at: a world that draws nothing has no use for its rays.
  if (world().options().headless) return;
  // The fan needs a centre and two edges; fewer rays leave nothing to draw.
  if (_frameCount < 3) {
    if (!warned_)
      world().log().Warning("FieldOfView on " + gameObject().name() + ": _frameCount needs at least 3 rays");
    // Warns once rather than every frame.
    warned_ = true;
    return;
  }
  const size_t rays = size_t(_frameCount);
  // Slot 0 is the centre and slots 1 to `rays` are the rim; the last slot stays zero.
  verticies.assign(rays + 2, glm::vec3(0.f));
  uv.assign(rays + 2, glm::vec2(0.f));
  triangles.assign(rays * 3, 0);
  // Rim points are stored as world-axis offsets from the origin, so the object must not turn them.
  transform().SetRotation(glm::quat(1, 0, 0, 0));
  const glm::vec3 origin = transform().position();
  auto& physics = world().GetSystem<PhysicsWorld>();
  float angle = -_fieldOfView / 2.f;
  // The defaults give 360 / 88, about 4.09 degrees. The 90 rays span 89 such steps, so the fan
  // closes with one step of overlap.
  const float step = _fieldOfView / float(rays - 2);
  size_t written = 0;
  for (size_t j = 0; j < rays; ++j) {
    const glm::vec3 direction = DirectionFromAngle(angle);
    const auto hit = physics.Raycast(origin, direction, _radius, _wallMask);
    verticies[j + 1] = hit ? hit->point - origin : direction * _radius;
    if (j > 0) {
      triangles[written++] = 0;
      triangles[written++] = int32_t(j + 1);
      triangles[written++] = int32_t(j);
    }
    angle -= step;
  }
  triangles[0] = 0;
  triangles[1] = 1;
  triangles[2] = 2;
  if (Mesh* m = mesh()) {
    m->shape = MeshShape::Triangles;
    m->vertices = verticies;
    m->uv = uv;
    m->triangles = triangles;
  }
}

}  // namespace haunt

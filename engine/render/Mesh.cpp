/*
 * Registers the mesh data and works out a half-size box from it by shape.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace haunt {

HAUNT_ENUM(MeshShape, {{"Box", 0},
                       {"Sphere", 1},
                       {"Capsule", 2},
                       {"Cylinder", 3},
                       {"Plane", 4},
                       {"Points", 5},
                       {"Triangles", 6}});

HAUNT_REGISTER(Mesh) {
  t.Field("name", &Mesh::name);
  t.Field("shape", &Mesh::shape);
  t.Field("size", &Mesh::size);
  t.Field("points", &Mesh::points);
  t.Field("vertices", &Mesh::vertices);
  t.Field("uv", &Mesh::uv);
  t.Field("triangles", &Mesh::triangles);
}

glm::vec3 Mesh::HalfExtents() const {
  switch (shape) {
    case MeshShape::Plane:
      // Flat in y whatever size.y holds.
      return {std::abs(size.x) * 0.5f, 0.f, std::abs(size.z) * 0.5f};
    case MeshShape::Points: {
      // The box is centred on the origin, so x values of -3 and 1 give 3; an empty cloud gives
      // zero.
      glm::vec3 h{0};
      for (auto& p : points) h = glm::max(h, glm::abs(p));
      return h;
    }
    default:
      // Triangles also ends here: its box follows `size`, not `vertices`.
      return glm::abs(size) * 0.5f;
  }
}

}  // namespace haunt

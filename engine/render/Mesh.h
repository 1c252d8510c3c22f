#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace haunt {

enum class MeshShape : int32_t {
  Box = 0,
  Sphere = 1,
  Capsule = 2,
  Cylinder = 3,
  Plane = 4,
  Points = 5,
  Triangles = 6
};

// A primitive shape the renderer knows how to draw, in the object's local space:
// centred on the origin, `size` its full extent per axis (capsules and cylinders
// stand along y; planes lie in xz). Points is a cloud drawn as the convex shape of `points`.
// Triangles is a mesh of its own: `vertices`, their `uv`, and `triangles` as index triples; code that
// rebuilds it every frame (a vision fan) just rewrites the three lists.
struct Mesh {
  HAUNT_STRUCT(Mesh)
  std::string name;
  MeshShape shape = MeshShape::Box;
  glm::vec3 size{1, 1, 1};
  std::vector<glm::vec3> points;
  std::vector<glm::vec3> vertices;
  std::vector<glm::vec2> uv;
  std::vector<int32_t> triangles;

  void Clear() {
    vertices.clear();
    uv.clear();
    triangles.clear();
  }

  // Half extents of the local bounding box.
  glm::vec3 HalfExtents() const;
};

}  // namespace haunt

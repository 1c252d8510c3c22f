#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/type_precision.hpp>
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

  // Filled from a model file (engine/assets), never from JSON; each list is empty or one entry per vertex.
  // Without normals a backend derives them from the triangles; colours multiply the material colour.
  std::vector<glm::vec3> normals;
  std::vector<glm::vec4> colors;
  // A skinned mesh: up to four joints per vertex (indices into the draw item's palette) and their
  // weights (summing to 1; unused slots weigh 0). Vertices are in the skeleton's bind pose.
  std::vector<glm::u16vec4> joints;
  std::vector<glm::vec4> weights;
  // A mesh whose lists never change once drawn (a model's): a backend may upload it once and keep it.
  bool isStatic = false;

  bool skinned() const { return !joints.empty() && joints.size() == vertices.size(); }

  void Clear() {
    vertices.clear();
    uv.clear();
    triangles.clear();
    normals.clear();
    colors.clear();
    joints.clear();
    weights.clear();
  }

  // Half extents of the local bounding box.
  glm::vec3 HalfExtents() const;
};

}  // namespace haunt

#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace haunt {

// What a piece of baking input is: ground can be walked on where its slope allows, an obstacle is
// never walked on and blocks the ground it stands on.
enum class NavShapeKind { Walkable, Obstacle };

// Input geometry for a navigation-mesh bake, as one triangle soup with a kind per triangle. Triangles
// face outward when (b - a) x (c - a) points away from the solid; the box and hull helpers take care of
// that themselves.
class NavGeometry {
 public:
  // A box of full size `size` centred at `center`, turned by `rotation`.
  void AddBox(const glm::vec3& center, const glm::vec3& size, NavShapeKind kind,
              const glm::quat& rotation = glm::quat(1.f, 0.f, 0.f, 0.f));
  // Triangles given by index triples into `vertices`, used with their winding as it is.
  void AddTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                    NavShapeKind kind);
  // Triangles of a convex solid; each is turned to face away from the solid's centre.
  void AddConvexHull(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                     NavShapeKind kind);
  // The convex hull of a point cloud (meant for small clouds: collider hulls, sampled spheres).
  void AddConvexPoints(const std::vector<glm::vec3>& points, NavShapeKind kind);

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<int>& indices() const { return indices_; }
  const std::vector<NavShapeKind>& kinds() const { return kinds_; }  // one per triangle
  int triangleCount() const { return static_cast<int>(kinds_.size()); }
  bool empty() const { return kinds_.empty(); }
  void Clear();

 private:
  std::vector<glm::vec3> vertices_;
  std::vector<int> indices_;
  std::vector<NavShapeKind> kinds_;
};

}  // namespace haunt

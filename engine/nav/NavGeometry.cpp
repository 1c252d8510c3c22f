/*
 * Collects boxes, triangles and convex shapes into one triangle soup for the bake. Boxes and point
 * clouds are reduced to hull triangles, the hull step turns those outward, and AddTriangles is the
 * one place that appends to the arrays. It adds three indices and one kind per accepted triangle,
 * so triangle t owns indices 3t to 3t + 2.
 */
#include "engine/nav/NavGeometry.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace haunt {
namespace {

constexpr size_t kMaxHullPoints = 64;

}  // namespace

void NavGeometry::AddBox(const glm::vec3& center, const glm::vec3& size, NavShapeKind kind,
                         const glm::quat& rotation) {
  const glm::vec3 h = size * 0.5f;
  std::vector<glm::vec3> corners;
  corners.reserve(8);
  // The bits of i choose the sign on x, y and z: corner 5 (binary 101) is +x, -y, +z. The face
  // table depends on this numbering.
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    corners.push_back(center + rotation * local);
  }
  // Two triangles per face; the hull helper fixes their winding.
  static const int kFaces[] = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                               2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
  AddConvexHull(corners, std::vector<int>(std::begin(kFaces), std::end(kFaces)), kind);
}

void NavGeometry::AddTriangles(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                               NavShapeKind kind) {
  // Taken before the insert, so the new indices can be shifted past the existing vertices: with 8
  // stored, index 3 becomes 11.
  const int base = static_cast<int>(vertices_.size());
  const int count = static_cast<int>(vertices.size());
  vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;  // bad data: skip it
    indices_.insert(indices_.end(), {base + a, base + b, base + c});
    kinds_.push_back(kind);
  }
}

void NavGeometry::AddConvexHull(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices,
                                NavShapeKind kind) {
  if (vertices.empty()) return;
  glm::vec3 centre(0.f);
  for (const glm::vec3& v : vertices) centre += v;
  centre /= static_cast<float>(vertices.size());
  const int count = static_cast<int>(vertices.size());
  std::vector<int> oriented;
  oriented.reserve(indices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    // The average of the vertices lies inside a convex solid, so a normal pointing towards it
    // faces inward; swapping two corners reverses it.
    const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
    if (glm::dot(n, vertices[a] - centre) < 0.f) std::swap(b, c);
    oriented.insert(oriented.end(), {a, b, c});
  }
  AddTriangles(vertices, oriented, kind);
}

void NavGeometry::AddConvexPoints(const std::vector<glm::vec3>& points, NavShapeKind kind) {
  if (points.size() < 4) return;
  // Every triangle of points that has no point in front of it is on the hull. Cubic in the count,
  // which stays small for colliders; coplanar points give overlapping triangles, harmless to a bake.
  glm::vec3 lo = points[0], hi = points[0];
  for (const glm::vec3& p : points) lo = glm::min(lo, p), hi = glm::max(hi, p);
  if (points.size() > kMaxHullPoints) {  // too many to search: the bounding box stands in
    AddBox((lo + hi) * 0.5f, hi - lo, kind);
    return;
  }
  const float extent = glm::length(hi - lo);
  // The tolerance grows with the cloud. The dot product below is an area times a distance, so it
  // scales with the cube of the extent; the squared normal scales with the fourth power, hence eps
  // * extent there.
  const float eps = 1e-5f * extent * extent * extent;
  const int n = static_cast<int>(points.size());
  std::vector<int> faces;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j)
      for (int k = j + 1; k < n; ++k) {
        const glm::vec3 normal = glm::cross(points[j] - points[i], points[k] - points[i]);
        if (glm::dot(normal, normal) <= eps * extent) continue;  // degenerate triangle
        bool front = false, back = false;
        for (int m = 0; m < n && !(front && back); ++m) {
          const float d = glm::dot(normal, points[m] - points[i]);
          front |= d > eps;
          back |= d < -eps;
        }
        // Points on one side at most means a hull face. Its winding is still arbitrary here;
        // AddConvexHull settles it.
        if (!(front && back)) faces.insert(faces.end(), {i, j, k});
      }
  AddConvexHull(points, faces, kind);
}

void NavGeometry::Clear() {
  vertices_.clear();
  indices_.clear();
  kinds_.clear();
}

}  // namespace haunt

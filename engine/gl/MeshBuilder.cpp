/*
 * Turns a Mesh description into vertex and index arrays that can be drawn as triangles. Build
 * switches on the shape and lets a local Builder gather positions, normals and indices; the round
 * shapes lay out rows of vertices first and then have Grid stitch them. BuildModel is a separate
 * path for triangle meshes that keeps the source vertex numbering and fills one record per vertex
 * with colour and skinning data, and IsModel tells whether a mesh carries such data. No state
 * outlives a call.
 */
#include "engine/gl/MeshBuilder.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace haunt {

namespace {

struct Builder {
  MeshData d;
  uint32_t Vertex(glm::vec3 p, glm::vec3 n) {
    d.vertices.insert(d.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    // The index of the vertex just added, which callers keep to name it in Tri and Quad.
    return uint32_t(d.vertexCount() - 1);
  }
  void Tri(uint32_t a, uint32_t b, uint32_t c) { d.indices.insert(d.indices.end(), {a, b, c}); }
  // The corners must go round the perimeter in order, since the quad is split along the a to c
  // diagonal.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t e) {
    Tri(a, b, c);
    Tri(a, c, e);
  }
  // A grid of (rows + 1) x (cols + 1) vertices stitched into quads, counter-clockwise from outside.
  void Grid(int rows, int cols, uint32_t first) {
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        // Each row holds cols + 1 vertices, so b lies directly below a in the next row. With first
        // 10, cols 4, r 1 and c 2, a is 17 and b is 22, giving the quad 17, 22, 23, 18.
        uint32_t a = first + uint32_t(r * (cols + 1) + c), b = a + uint32_t(cols + 1);
        Quad(a, b, b + 1, a + 1);
      }
  }
};

void Box(Builder& b, glm::vec3 h) {
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const auto& n : normals) {
    // Two axes spanning the face, ordered so the quad winds counter-clockwise seen from outside.
    glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::vec3 v = glm::cross(n, u);
    // The componentwise product keeps only the half extent along the face's own axis: n (0, -1, 0)
    // with h (1, 2, 3) gives the centre (0, -2, 0).
    glm::vec3 c = n * h;
    glm::vec3 du = u * h, dv = v * h;
    uint32_t i0 = b.Vertex(c - du - dv, n);
    uint32_t i1 = b.Vertex(c - du + dv, n);
    uint32_t i2 = b.Vertex(c + du + dv, n);
    uint32_t i3 = b.Vertex(c + du - dv, n);
    b.Quad(i0, i1, i2, i3);
  }
}

// A sphere of radius r stretched by `scale`, its upper half lifted by `lift` and its lower
// half lowered by it (a capsule); lift 0 is a plain sphere with one row per ring.
void Sphere(Builder& b, glm::vec3 radii, float lift) {
  const int S = MeshBuilder::kSegments, R = MeshBuilder::kRings;
  uint32_t first = uint32_t(b.d.vertexCount());
  int rows = 0;
  for (int r = 0; r <= R; ++r) {
    // A capsule repeats the equator row: the band between the copies is its straight side.
    int copies = (lift > 0 && r == R / 2) ? 2 : 1;
    for (int k = 0; k < copies; ++k, ++rows) {
      float theta = glm::pi<float>() * float(r) / float(R);
      float y = std::cos(theta), ring = std::sin(theta);
      float off = lift > 0 ? ((r < R / 2 || (r == R / 2 && k == 0)) ? lift : -lift) : 0.f;
      // The last column repeats the first one's position because Grid doesn't wrap round; without
      // it the seam would stay open.
      for (int s = 0; s <= S; ++s) {
        float phi = glm::two_pi<float>() * float(s) / float(S);
        glm::vec3 unit(ring * std::sin(phi), y, ring * std::cos(phi));
        // Dividing by the radii tilts the normal to fit a stretched surface; scaling it like the
        // position would be wrong unless all three radii are equal.
        b.Vertex(unit * radii + glm::vec3(0, off, 0), glm::normalize(unit / radii));
      }
    }
  }
  // Counting rows in the loop covers the capsule's extra equator row; Grid wants the number of
  // bands, one fewer.
  b.Grid(rows - 1, S, first);
}

void Cylinder(Builder& b, float rx, float rz, float hy) {
  const int S = MeshBuilder::kSegments;
  uint32_t side = uint32_t(b.d.vertexCount());
  for (int row = 0; row < 2; ++row)
    for (int s = 0; s <= S; ++s) {
      float phi = glm::two_pi<float>() * float(s) / float(S);
      glm::vec3 n(std::sin(phi), 0, std::cos(phi));
      b.Vertex({n.x * rx, row == 0 ? hy : -hy, n.z * rz}, glm::normalize(glm::vec3(n.x / rx, 0, n.z / rz)));
    }
  b.Grid(1, S, side);
  for (int cap = 0; cap < 2; ++cap) {
    float y = cap == 0 ? hy : -hy;
    glm::vec3 n(0, cap == 0 ? 1 : -1, 0);
    // The caps get their own rim vertices, because the side's rim normals point outwards and
    // sharing them would round off the edge's shading.
    uint32_t centre = b.Vertex({0, y, 0}, n);
    for (int s = 0; s <= S; ++s) {
      float phi = glm::two_pi<float>() * float(s) / float(S);
      b.Vertex({std::sin(phi) * rx, y, std::cos(phi) * rz}, n);
    }
    for (int s = 0; s < S; ++s) {
      uint32_t a = centre + 1 + uint32_t(s);
      // The rim runs the same way round on both caps, so the bottom one swaps two corners to face
      // down.
      if (cap == 0)
        b.Tri(centre, a, a + 1);
      else
        b.Tri(centre, a + 1, a);
    }
  }
}

}  // namespace

MeshData MeshBuilder::Build(const Mesh& mesh) {
  Builder b;
  // Half extents, with negative sizes clamped to zero.
  glm::vec3 h = glm::max(mesh.size * 0.5f, glm::vec3(0));
  switch (mesh.shape) {
    case MeshShape::Box:
      Box(b, h);
      break;
    case MeshShape::Sphere:
      Sphere(b, h, 0);
      break;
    case MeshShape::Capsule: {
      float r = std::min(h.x, h.z);
      // A size of (1, 3, 1) gives r 0.5 and lift 1, so the top is at 1.5, half the height. When
      // the height is too small for the caps, lift is 0 and the shape becomes a flattened sphere.
      float lift = std::max(0.f, h.y - r);
      Sphere(b, glm::vec3(h.x, std::min(r, h.y), h.z), lift > 0 ? lift : 0.f);
      break;
    }
    case MeshShape::Cylinder:
      Cylinder(b, h.x, h.z, h.y);
      break;
    case MeshShape::Plane: {
      glm::vec3 n(0, 1, 0);
      uint32_t a = b.Vertex({-h.x, 0, -h.z}, n), c = b.Vertex({-h.x, 0, h.z}, n);
      uint32_t e = b.Vertex({h.x, 0, h.z}, n), f = b.Vertex({h.x, 0, -h.z}, n);
      b.Quad(a, c, e, f);
      break;
    }
    case MeshShape::Points: {
      // No points gives an empty mesh; the bounds below start from the first point.
      if (mesh.points.empty()) break;
      glm::vec3 lo = mesh.points[0], hi = mesh.points[0];
      for (const auto& p : mesh.points) lo = glm::min(lo, p), hi = glm::max(hi, p);
      Box(b, (hi - lo) * 0.5f);
      glm::vec3 c = (hi + lo) * 0.5f;
      // Box builds round the origin, so its corners are moved to the middle of the bounds. A
      // vertex is six floats and only the first three are position; the normals stay as they are.
      for (size_t i = 0; i < b.d.vertices.size(); i += 6)
        for (int k = 0; k < 3; ++k) b.d.vertices[i + size_t(k)] += c[k];
      break;
    }
    case MeshShape::Triangles: {
      const auto& v = mesh.vertices;
      const bool colored = mesh.colors.size() == v.size();
      // With one normal per vertex, vertices are copied one to one, so the mesh's own indices stay
      // valid and shared corners shade smoothly.
      if (mesh.normals.size() == v.size()) {
        for (size_t i = 0; i < v.size(); ++i) {
          b.Vertex(v[i], mesh.normals[i]);
          if (colored)
            b.d.colors.insert(b.d.colors.end(),
                              {mesh.colors[i].r, mesh.colors[i].g, mesh.colors[i].b, mesh.colors[i].a});
        }
        // One or two leftover indices at the end are ignored: seven indices make two triangles.
        for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
          const int32_t a = mesh.triangles[i], c = mesh.triangles[i + 1], e = mesh.triangles[i + 2];
          if (std::min({a, c, e}) >= 0 && size_t(std::max({a, c, e})) < v.size())
            b.Tri(uint32_t(a), uint32_t(c), uint32_t(e));
        }
        break;
      }
      // Each triangle gets its own vertices and its face normal; indices out of range are skipped.
      for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
        const int32_t a = mesh.triangles[i], c = mesh.triangles[i + 1], e = mesh.triangles[i + 2];
        if (std::min({a, c, e}) < 0 || size_t(std::max({a, c, e})) >= v.size()) continue;
        glm::vec3 n = glm::cross(v[size_t(c)] - v[size_t(a)], v[size_t(e)] - v[size_t(a)]);
        const float len = glm::length(n);
        if (len < 1e-12f) continue;  // degenerate: nothing to draw
        n /= len;
        b.Tri(b.Vertex(v[size_t(a)], n), b.Vertex(v[size_t(c)], n), b.Vertex(v[size_t(e)], n));
        if (colored)
          for (int32_t k : {a, c, e}) {
            const glm::vec4 col = mesh.colors[size_t(k)];
            b.d.colors.insert(b.d.colors.end(), {col.r, col.g, col.b, col.a});
          }
      }
      break;
    }
  }
  return b.d;
}

bool MeshBuilder::IsModel(const Mesh& mesh) {
  const size_t n = mesh.vertices.size();
  return mesh.shape == MeshShape::Triangles && n > 0 &&
         (mesh.normals.size() == n || mesh.colors.size() == n || mesh.skinned());
}

ModelData MeshBuilder::BuildModel(const Mesh& mesh) {
  ModelData d;
  const auto& v = mesh.vertices;
  const size_t n = v.size();
  for (size_t i = 0; i + 2 < mesh.triangles.size(); i += 3) {
    const int32_t a = mesh.triangles[i], b = mesh.triangles[i + 1], c = mesh.triangles[i + 2];
    // Dropping bad triangles here lets the normal pass below index the vertices without checks.
    if (std::min({a, b, c}) < 0 || size_t(std::max({a, b, c})) >= n) continue;
    d.indices.insert(d.indices.end(), {uint32_t(a), uint32_t(b), uint32_t(c)});
  }
  std::vector<glm::vec3> normals = mesh.normals;
  if (normals.size() != n) {
    normals.assign(n, glm::vec3(0));
    for (size_t i = 0; i < d.indices.size(); i += 3) {
      const uint32_t a = d.indices[i], b = d.indices[i + 1], c = d.indices[i + 2];
      const glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);  // its length is twice the area
      // Adding the unnormalised cross product weights each face by its area, so large faces sway a
      // shared vertex's normal more than slivers do.
      for (uint32_t k : {a, b, c}) normals[k] += face;
    }
    for (glm::vec3& nn : normals) {
      const float len = glm::length(nn);
      // A vertex used by no triangle, or whose faces cancel out, has no direction to normalise and
      // gets straight up instead of a division by zero.
      nn = len > 1e-12f ? nn / len : glm::vec3(0, 1, 0);
    }
  }
  // Colours and skinning count only when they match the vertex count; otherwise the vertices get
  // white, or zero weights and joints.
  const bool colours = mesh.colors.size() == n, skin = mesh.skinned() && mesh.weights.size() == n;
  d.vertices.resize(n);
  for (size_t i = 0; i < n; ++i) {
    ModelVertex& o = d.vertices[i];
    const glm::vec4 col = colours ? mesh.colors[i] : glm::vec4(1);
    const glm::vec4 w = skin ? mesh.weights[i] : glm::vec4(0);
    for (int k = 0; k < 3; ++k) {
      o.position[k] = v[i][k];
      o.normal[k] = normals[i][k];
    }
    for (int k = 0; k < 4; ++k) {
      o.color[k] = col[k];
      o.weights[k] = w[k];
      o.joints[k] = skin ? mesh.joints[i][k] : 0;
    }
  }
  return d;
}

}  // namespace haunt

#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Mesh.h"

namespace haunt {

// Triangles for a primitive: interleaved position (3) + normal (3) per vertex, in
// the mesh's local space. A triangle mesh with a normal per vertex (a model's) keeps its vertices shared.
// Curved shapes use kSegments around and kRings from pole to pole.
struct MeshData {
  std::vector<float> vertices;
  std::vector<float> colors;  // r, g, b, a per vertex when the mesh has vertex colours; empty otherwise
  std::vector<uint32_t> indices;
  size_t vertexCount() const { return vertices.size() / 6; }
};

class MeshBuilder {
 public:
  static constexpr int kSegments = 24;
  static constexpr int kRings = 16;
  // Points are drawn as the box around them (their convex shape is not built).
  static MeshData Build(const Mesh& mesh);
};

}  // namespace haunt

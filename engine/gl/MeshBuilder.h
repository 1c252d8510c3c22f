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

// A model's mesh as it goes to the GPU: its own vertices, shared by its triangles, each with position,
// normal, colour and skin weights (floats) and four joint indices.
struct ModelVertex {
  float position[3], normal[3], color[4], weights[4];
  uint16_t joints[4];
};
struct ModelData {
  std::vector<ModelVertex> vertices;
  std::vector<uint32_t> indices;
};

class MeshBuilder {
 public:
  static constexpr int kSegments = 24;
  static constexpr int kRings = 16;
  // Points are drawn as the box around them (their convex shape is not built).
  static MeshData Build(const Mesh& mesh);
  // True for a mesh of triangles that brings per-vertex lists of its own (normals, colours, a skin):
  // it keeps its shared vertices instead of a flat normal per face.
  static bool IsModel(const Mesh& mesh);
  // Missing normals are the area-weighted normals of the faces around each vertex; missing colours white.
  // Triangles with an index out of range are left out.
  static ModelData BuildModel(const Mesh& mesh);
};

}  // namespace haunt

/*
 * Blends each vertex and normal by up to four weighted joint matrices, and copies shape, triangles
 * and colours unchanged.
 */
#include "engine/render/Skinning.h"

namespace haunt {

void SkinOnCpu(const Mesh& bind, std::span<const glm::mat4> palette, Mesh& out) {
  out.shape = bind.shape;
  out.triangles = bind.triangles;
  out.colors = bind.colors;
  out.vertices.resize(bind.vertices.size());
  out.normals.resize(bind.normals.size());
  const bool skinned = bind.skinned() && bind.weights.size() == bind.vertices.size();
  for (size_t i = 0; i < bind.vertices.size(); ++i) {
    glm::mat4 m(0.f);
    bool ok = skinned;
    for (int k = 0; ok && k < 4; ++k) {
      const float w = bind.weights[i][k];
      if (w == 0.f) continue;
      if (bind.joints[i][k] >= palette.size()) {
        ok = false;
        break;
      }
      m += w * palette[bind.joints[i][k]];
    }
    // One joint index past the palette discards the partial sum, so the vertex is never pulled by
    // only some of its joints.
    if (!ok) m = glm::mat4(1.f);
    out.vertices[i] = glm::vec3(m * glm::vec4(bind.vertices[i], 1.f));
    if (i < bind.normals.size()) {
      const glm::vec3 n = glm::mat3(m) * bind.normals[i];
      const float len = glm::length(n);
      // Blending can change the length; a near-zero result keeps the bind normal instead of
      // dividing by it.
      out.normals[i] = len > 1e-8f ? n / len : bind.normals[i];
    }
  }
}

}  // namespace haunt

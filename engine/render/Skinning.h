#pragma once
#include <span>

#include "engine/render/Mesh.h"

namespace haunt {

// Skins a mesh on the CPU: `out` gets `bind`'s vertices and normals blended by their joints' palette
// matrices (MeshDraw::palette), and the rest of `bind` as it is. For a backend without GPU skinning;
// a vertex naming a joint past the palette keeps its bind position.
void SkinOnCpu(const Mesh& bind, std::span<const glm::mat4> palette, Mesh& out);

}  // namespace haunt

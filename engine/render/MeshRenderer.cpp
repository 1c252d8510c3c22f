/*
 * Registers the mesh components, keeps a renderer with the RenderSystem while it is enabled, and
 * gives access to its materials.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderSystem.h"

namespace haunt {

HAUNT_REGISTER(MeshFilter) {
  t.Field("mesh", &MeshFilter::mesh);
}

HAUNT_REGISTER(MeshRenderer) {
  t.Field("materials", &MeshRenderer::materials);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receiveShadows", &MeshRenderer::receiveShadows);
}

Material& MeshRenderer::material() {
  // This can grow the list, so a call may change the renderer.
  if (materials.empty()) materials.emplace_back();
  return materials.front();
}

void MeshRenderer::OnEnable() {
  world().GetSystem<RenderSystem>().Add(this);
}

void MeshRenderer::OnDisable() {
  if (auto* r = world().FindSystem<RenderSystem>()) r->Remove(this);
}

void MeshRenderer::SetFloat(const std::string& name, float value) {
  // An empty list stays empty here; only material() creates one.
  for (auto& m : materials) m.SetFloat(name, value);
}

}  // namespace haunt

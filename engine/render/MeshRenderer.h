#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Material.h"

namespace haunt {

// Draws the object's MeshFilter shape with its materials (one per sub-mesh; primitives use the first).
class MeshRenderer : public Component {
  HAUNT_TYPE(MeshRenderer, Component)
 public:
  std::vector<Material> materials;
  bool castShadows = true;
  bool receiveShadows = true;

  // The first material, created when the list is empty.
  Material& material();
  // Sets the property on every material of this renderer.
  void SetFloat(const std::string& name, float value);

  // Drawn while enabled on an active object (RenderSystem).
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace haunt

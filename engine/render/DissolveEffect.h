#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/MeshRenderer.h"

namespace haunt {

// Drives a dissolve shader over an object's look: it takes the renderers on its
// object and below when enabled and writes named float properties to every one
// of their materials. Lower "_MaskOffset" values show more of the object.
class DissolveEffect : public Component {
  HAUNT_TYPE(DissolveEffect, Component)
 public:
  static constexpr const char* kMaskOffset = "_MaskOffset";
  // Width of the glowing band just above the cut (noise units; 0 switches the glow off).
  static constexpr const char* kEdgeWidth = "_EdgeWidth";

  // Sets the property on every material of every managed renderer.
  void SetFloat(const std::string& name, float value);
  // Takes the renderers again (after renderers were added or removed below the object).
  void CollectRenderers();
  size_t rendererCount() const { return renderers_.size(); }

  void OnEnable() override { CollectRenderers(); }

 private:
  std::vector<Ref<MeshRenderer>> renderers_;
};

}  // namespace haunt

#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace haunt {

struct MaterialFloat {
  HAUNT_STRUCT(MaterialFloat)
  std::string name;
  float value = 0;
};

// A shader and its inputs. Each renderer holds its own copies, so setting a
// property (the dissolve's "_MaskOffset") changes that renderer only.
struct Material {
  HAUNT_STRUCT(Material)
  std::string shader = "Standard";
  glm::vec4 color{1, 1, 1, 1};
  std::string texture;  // resource path; empty for none
  std::vector<MaterialFloat> floats;

  bool HasProperty(const std::string& name) const;
  // 0 when the material has no such property.
  float GetFloat(const std::string& name) const;
  // Adds the property when it is missing.
  void SetFloat(const std::string& name, float value);
};

}  // namespace haunt

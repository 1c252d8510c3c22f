#pragma once
#include <string>

#include "engine/assets/Asset.h"

namespace haunt {

struct FieldInfo;

// The templates (resource paths) the panel's pieces are copied from.
class GameDesignPanelSettings : public Asset {
  HAUNT_TYPE(GameDesignPanelSettings, Asset)
 public:
  std::string category, group, methodTemplate;
  std::string floatTemplate, intTemplate, uintTemplate, doubleTemplate, longTemplate, boolTemplate;

  const std::string& GetCategoryTemplate() const { return category; }
  const std::string& GetGroupTemplate() const { return group; }
  const std::string& GetMethodTemplate() const { return methodTemplate; }
  // The row template for a field of this type; empty (after a warning naming the type) when
  // the panel has no row for it.
  std::string GetElementTemplate(const FieldInfo& field) const;
};

// The field's type as the panel's warnings name it ("std::string", "glm::vec3", an enum's name).
std::string PanelFieldTypeName(const FieldInfo& field);

}  // namespace haunt

/*
 * Keeps a material's float properties in a plain list searched from the front, so the first entry
 * with a name answers both reads and writes.
 */
#include "engine/render/Material.h"

#include <algorithm>

namespace haunt {

HAUNT_REGISTER(MaterialFloat) {
  t.Field("name", &MaterialFloat::name);
  t.Field("value", &MaterialFloat::value);
}

HAUNT_REGISTER(Material) {
  t.Field("shader", &Material::shader);
  t.Field("color", &Material::color);
  t.Field("texture", &Material::texture);
  t.Field("floats", &Material::floats);
}

bool Material::HasProperty(const std::string& name) const {
  return std::any_of(floats.begin(), floats.end(), [&](const MaterialFloat& f) { return f.name == name; });
}

float Material::GetFloat(const std::string& name) const {
  for (auto& f : floats)
    if (f.name == name) return f.value;
  // A stored 0 looks the same as a missing property; HasProperty tells them apart.
  return 0.f;
}

void Material::SetFloat(const std::string& name, float value) {
  for (auto& f : floats)
    if (f.name == name) {
      f.value = value;
      return;
    }
  // Reached when no entry matched, so this adds no duplicate names.
  floats.push_back({name, value});
}

}  // namespace haunt

/*
 * Converts a resource reference to and from JSON by class name. Reading reports the first check
 * that fails and assigns the type only after the last one.
 */
#include "game/services/ResourceTypeRef.h"

#include <nlohmann/json.hpp>

namespace haunt {

HAUNT_REGISTER(ResourceTypeRef) {}

void ResourceTypeRef::Read(ResourceTypeRef& ref, const Json& j, ReadContext& ctx) {
  if (!j.is_string()) {
    ctx.Error("expected a resource class name");
    return;
  }
  // get_ref throws on a type mismatch, so the string test above must come first.
  const std::string& name = j.get_ref<const std::string&>();
  const TypeInfo* type = TypeRegistry::Find(name);
  if (!type) {
    ctx.Error("unknown resource class \"" + name + "\"");
    return;
  }
  if (!type->IsA(Resource::StaticType())) {
    ctx.Error("\"" + name + "\" is not a resource class");
    return;
  }
  ref.type_ = type;
}

void ResourceTypeRef::Write(const ResourceTypeRef& ref, Json& out) {
  out = ref.ToString();
}

}  // namespace haunt

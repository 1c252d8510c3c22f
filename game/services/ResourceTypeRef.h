#pragma once
#include <string>

#include "game/services/Resource.h"

namespace haunt {

// A designer-set reference to one resource class, written in data as the
// class's registered name ("Coins"). It matches a resource of exactly that
// class; the default names the abstract Resource and matches nothing.
class ResourceTypeRef {
 public:
  HAUNT_STRUCT(ResourceTypeRef)
  ResourceTypeRef() = default;
  explicit ResourceTypeRef(const TypeInfo& type) : type_(&type) {}
  template <class T>
  static ResourceTypeRef Of() {
    return ResourceTypeRef(T::StaticType());
  }

  const TypeInfo& type() const { return *type_; }
  bool Matches(const Resource& r) const { return &r.Type() == type_; }
  // The text form used in error messages: the class's registered name.
  const std::string& ToString() const { return type_->name(); }
  friend bool operator==(const ResourceTypeRef& a, const ResourceTypeRef& b) { return a.type_ == b.type_; }

  // A string naming a registered class derived from Resource; anything else is
  // reported at its location and leaves the reference unchanged.
  static void Read(ResourceTypeRef& ref, const Json& j, ReadContext& ctx);
  static void Write(const ResourceTypeRef& ref, Json& out);

 private:
  const TypeInfo* type_ = &Resource::StaticType();
};

// Read and written as the class name, not as a struct of fields.
template <>
struct FieldTraits<ResourceTypeRef> : PlainTraits<ResourceTypeRef> {
  static constexpr FieldKind kind = FieldKind::Struct;
  static const TypeInfo* Target() { return &ResourceTypeRef::StaticType(); }
  static void Read(void* f, const Json& j, ReadContext& c) {
    ResourceTypeRef::Read(*static_cast<ResourceTypeRef*>(f), j, c);
  }
  static void Write(const void* f, Json& o, WriteContext&) {
    ResourceTypeRef::Write(*static_cast<const ResourceTypeRef*>(f), o);
  }
};

}  // namespace haunt

/*
 * Ties each object to a shared handle that its destructor empties, so Refs read as none.
 */
#include "engine/core/Object.h"

#include "engine/core/TypeRegistry.h"

namespace haunt {

Object::Object() : handle_(new ObjectHandle) {
  handle_->ptr = this;
}

Object::~Object() {
  handle_->ptr = nullptr;
}

const TypeInfo& Object::StaticType() {
  static TypeInfo info("Object", nullptr);
  return info;
}

}  // namespace haunt

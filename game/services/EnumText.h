#pragma once
#include <string>

#include "GeneratedEnums.h"
#include "game/framework/NameHash.h"

namespace haunt {

// A generated enumeration value as messages show it: the member's name, or
// the number when it is no member.
template <class E>
std::string EnumText(E value) {
  std::string name = ToString(value);
  return name.empty() ? std::to_string(static_cast<int32_t>(value)) : name;
}

// The first element of `list` whose name hashes to `value`, or null.
template <class E, class List, class NameOf>
auto FindByNameHash(List& list, E value, NameOf nameOf) -> decltype(&*list.begin()) {
  for (auto& e : list)
    if (NameHash(nameOf(e)) == static_cast<int32_t>(value)) return &e;
  return nullptr;
}

}  // namespace haunt

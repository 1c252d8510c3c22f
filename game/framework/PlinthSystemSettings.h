#pragma once
#include <string>
#include <unordered_set>
#include <vector>

#include "game/framework/NameHash.h"
#include "game/framework/StaticSettingsAsset.h"

namespace haunt {

// Base of the service systems' settings: design-time checks of the named lists that the
// enumerations are generated from. Nothing in the running game calls them.
template <class T>
class PlinthSystemSettings : public StaticSettingsAsset<T> {
 protected:
  void ValueChanged() { valueChanged = true; }

  // Every selected name is an enumeration-member name: an ASCII letter, then letters and digits.
  template <class U, class Selector>
  static bool ValidateStringsBase(const std::vector<U>& list, Selector selector) {
    for (const U& item : list)
      if (!IsValidEnumName(std::string(selector(item)))) return false;
    return true;
  }
  // No two elements select the same name (ordinal, case-sensitive).
  template <class U, class Selector>
  static bool ValidateDuplicateBase(const std::vector<U>& list, Selector selector) {
    std::unordered_set<std::string> seen;
    for (const U& item : list)
      if (!seen.insert(std::string(selector(item))).second) return false;
    return true;
  }

  // valueChanged and, for each named list, the string and then the duplicate check.
  virtual bool ValidateAll() const = 0;
  virtual void Save() {}

  bool valueChanged = false;
};

}  // namespace haunt

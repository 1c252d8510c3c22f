#pragma once
#include "game/framework/SerializedFile.h"

namespace haunt {

// A data class that saves its serialized fields as indented JSON to "<registered type name>.json" in
// the data folder. T is a registered struct (HAUNT_STRUCT + HAUNT_REGISTER) with a default constructor.
template <class T>
struct JSONSerialized {
  void SaveToJSON() const { serialized_file::SaveJson(T::StaticType(), static_cast<const T*>(this)); }

  // The saved object, or a default one when there is no file; a broken file throws to the caller.
  static T LoadOrCreate() {
    T loaded;
    if (serialized_file::LoadJson(T::StaticType(), &loaded)) return loaded;
    return T();
  }
};

}  // namespace haunt

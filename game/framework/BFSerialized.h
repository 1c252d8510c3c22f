#pragma once
#include "game/framework/SerializedFile.h"

namespace haunt {

// A data class that saves its serialized fields to "<registered type name>.gd" in the data folder.
// T is a registered struct (HAUNT_STRUCT + HAUNT_REGISTER) with a default constructor.
template <class T>
struct BFSerialized {
  void SaveToFile() const { serialized_file::SaveBinary(T::StaticType(), static_cast<const T*>(this)); }

  // The saved object, or a default one when there is no file or it cannot be read (logged).
  static T LoadOrCreate() {
    T loaded;
    if (serialized_file::LoadBinary(T::StaticType(), &loaded)) return loaded;
    return T();
  }
};

}  // namespace haunt

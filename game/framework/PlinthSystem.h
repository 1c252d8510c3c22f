#pragma once
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/loop/Task.h"

namespace haunt {

// What the startup sequence needs of every service system: the registered instance (found by
// registered type name), the enabled switch and InitializeAsync.
class PlinthSystemBase : public Component {
  HAUNT_TYPE(PlinthSystemBase, Component)
 public:
  // Called once by the startup sequence on an enabled system. Overrides do their own set-up and
  // finish with co_await PlinthSystem<T>::InitializeAsync(). The base writes
  // "[Plinth] <type> - System Initialized..." when plinth messages are on; it fails when the
  // debug settings asset is missing.
  virtual Task<void> InitializeAsync();

  // The registered, live instance of the system type with this registered name, or null.
  static PlinthSystemBase* Find(std::string_view typeName);

 protected:
  void OnCreate() override;
};

// A service system: one registered instance per concrete type T, kept across scene loads.
// Subclasses that override OnCreate call PlinthSystem<T>::OnCreate() first and return if destroyed().
template <class T>
class PlinthSystem : public PlinthSystemBase {
 public:
  static T* Instance() { return static_cast<T*>(Find(T::StaticType().name())); }
  static bool Exists() { return Instance() != nullptr; }
};

}  // namespace haunt

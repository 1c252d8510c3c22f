#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace haunt {

// The non-template part of Singleton<T>: its per-instance switches (read from scene data) and the
// duplicate handling shared with AutoSingleton<T> and PlinthSystem<T>.
class SingletonBase : public Component {
  HAUNT_TYPE(SingletonBase, Component)
 public:
  bool AutoInitializeOnStart = true;
  bool DontDestroyOnLoad = true;

  virtual void Initialize() = 0;

  // Logs "<tag> Instance <typeName> already exists. Destroying <object>..." and destroys the
  // component's whole object at once, or only the component when that object also holds
  // `registered` (itself or below it), so the registered instance never goes with its duplicate.
  static void DestroyDuplicate(Component& self, const char* tag, const std::string& typeName,
                               const Component* registered);
};

// A scene component with one registered instance per concrete type T (per world).
// Subclasses that override OnCreate call Singleton<T>::OnCreate() first and return if destroyed().
template <class T>
class Singleton : public SingletonBase {
 public:
  static T* Instance() { return Slot().Get(); }
  static bool Exists() { return Instance() != nullptr; }

 protected:
  void OnCreate() override {
    auto& slot = Slot();
    if (!slot) {
      slot = Ref<T>(static_cast<T*>(this));
      if (DontDestroyOnLoad) world().KeepAcrossLoads(gameObject());
      return;
    }
    DestroyDuplicate(*this, "[Singleton]", T::StaticType().name(), slot.Get());
  }
  void OnStart() override {
    if (AutoInitializeOnStart) Initialize();
  }

 private:
  struct Registered {
    Ref<T> instance;
  };
  static Ref<T>& Slot() { return World::Current().Statics<Registered>().instance; }
};

}  // namespace haunt

#pragma once
#include "game/framework/Singleton.h"

namespace haunt {

// A singleton that makes its own object, named after the type, the first time Instance is read.
// It never registers itself: a component of the type created any other way while one is
// registered destroys its object.
template <class T>
class AutoSingleton : public Component {
 public:
  static T* Instance() {
    auto& slot = Slot();
    if (!slot) {
      World& world = World::Current();
      GameObject& go = world.CreateObject(T::StaticType().name());
      world.KeepAcrossLoads(go);
      T* created = go.AddComponent<T>();
      slot = Ref<T>(created);
      static_cast<AutoSingleton*>(created)->Initialize();
    }
    return slot.Get();
  }
  static bool Exists() { return Slot().Get() != nullptr; }

 protected:
  virtual void Initialize() = 0;
  void OnCreate() override {
    if (Slot()) SingletonBase::DestroyDuplicate(*this, "[Singleton]", T::StaticType().name(), Slot().Get());
  }

 private:
  struct Registered {
    Ref<T> instance;
  };
  static Ref<T>& Slot() { return World::Current().Statics<Registered>().instance; }
};

}  // namespace haunt

#pragma once
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/World.h"

namespace haunt {

// A designer-edited settings asset loaded on first use from "Settings/<registered type name>" and
// cached for the world's life. A missing asset reads as null and is looked for again next time.
template <class T>
class StaticSettingsAsset : public Asset {
 public:
  static T* Instance() {
    World& world = World::Current();
    auto& slot = world.Statics<Cached>().asset;
    auto& assets = world.GetSystem<AssetDatabase>();
    // Looked up again once the database has dropped it (design mode's reload after an edit).
    if (!slot || assets.Find(ResourcePath()) != slot.Get()) {
      Asset* loaded = assets.Load(ResourcePath(), &T::StaticType());
      slot = Ref<T>(dynamic_cast<T*>(loaded));
    }
    return slot.Get();
  }
  static std::string ResourcePath() { return "Settings/" + T::StaticType().name(); }

 private:
  struct Cached {
    Ref<T> asset;
  };
};

}  // namespace haunt

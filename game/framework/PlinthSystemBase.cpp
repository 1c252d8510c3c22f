/*
 * Keeps one service system per registered type name in per-world storage and finds it by that
 * name. The first instance to be created takes the slot and is kept across scene loads; a later
 * one is treated as a duplicate.
 */
#include <unordered_map>

#include "game/framework/DebugSystem.h"
#include "game/framework/PlinthSystem.h"
#include "game/framework/Singleton.h"

namespace haunt {

namespace {

// The registered service systems of a world, by registered type name.
struct TransparentHash {
  using is_transparent = void;
  // Together with std::equal_to<>, lets Find search by string_view without building a std::string.
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct PlinthRegistry {
  std::unordered_map<std::string, Ref<PlinthSystemBase>, TransparentHash, std::equal_to<>> byName;
};

}  // namespace

HAUNT_REGISTER(PlinthSystemBase) {}

PlinthSystemBase* PlinthSystemBase::Find(std::string_view typeName) {
  auto& byName = World::Current().Statics<PlinthRegistry>().byName;
  auto it = byName.find(typeName);
  return it == byName.end() ? nullptr : it->second.Get();
}

void PlinthSystemBase::OnCreate() {
  const std::string& typeName = Type().name();
  // Creates an empty slot for a new name; a slot whose reference has gone empty can be taken
  // again.
  auto& slot = world().Statics<PlinthRegistry>().byName[typeName];
  if (!slot) {
    slot = Ref<PlinthSystemBase>(this);
    world().KeepAcrossLoads(gameObject());
    return;
  }
  SingletonBase::DestroyDuplicate(*this, "[PlinthSystem]", typeName, slot.Get());
}

Task<void> PlinthSystemBase::InitializeAsync() {
  if (DebugSystem::EnablePlinthMessages())
    world().log().Info("[Plinth] " + Type().name() + " - System Initialized...");
  co_return;
}

}  // namespace haunt

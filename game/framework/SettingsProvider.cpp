/*
 * Keeps one provider per world in a static slot: OnCreate fills the slot if it is empty, otherwise
 * it marks the new object to outlive scene loads.
 */
#include "game/framework/SettingsProvider.h"

#include "engine/core/World.h"

namespace haunt {

namespace {
struct Registered {
  Ref<SettingsProvider> instance;
};
}  // namespace

HAUNT_REGISTER(SettingsProvider) {}

SettingsProvider* SettingsProvider::instance() {
  return World::Current().Statics<Registered>().instance.Get();
}

void SettingsProvider::OnCreate() {
  auto& slot = world().Statics<Registered>().instance;
  if (!slot)
    slot = Ref<SettingsProvider>(this);
  else
    world().KeepAcrossLoads(gameObject());
}

}  // namespace haunt

/*
 * Maps reward types to the resource and picture that designers chose for them. Both getters go
 * through Find, which matches the hash of an element's name and logs a miss, so callers needn't
 * log it again.
 */
#include "game/services/RewardsSystemSettings.h"

#include "game/framework/DebugSystem.h"
#include "game/services/EnumText.h"

namespace haunt {

HAUNT_REGISTER(RewardElement) {
  t.Field("name", &RewardElement::name);
  t.Field("resourceType", &RewardElement::resourceType);
  t.Field("sprite", &RewardElement::sprite);
}

HAUNT_REGISTER(RewardsSystemSettings) {
  t.Field("rewards", &RewardsSystemSettings::rewards);
}

const RewardElement* RewardsSystemSettings::Find(RewardType type) const {
  auto* found = FindByNameHash(rewards, type, [](const RewardElement& e) { return e.name; });
  if (!found)
    DebugSystem::LogError("[RewardsSystemSettings] - A Reward with the " + EnumText(type) +
                          " type was not found");
  return found;
}

// An empty optional means that no element was found. An element whose resource was left at the
// default still gives a reference, but one that matches no resource, so adding to it throws
// NoSuchResource.
std::optional<ResourceTypeRef> RewardsSystemSettings::GetResourceType(RewardType type) const {
  if (auto* e = Find(type)) return e->resourceType;
  return std::nullopt;
}

std::optional<std::string> RewardsSystemSettings::GetSprite(RewardType type) const {
  if (auto* e = Find(type)) return e->sprite;
  return std::nullopt;
}

// Gives false without checking anything when no value has changed.
bool RewardsSystemSettings::ValidateAll() const {
  auto name = [](const RewardElement& e) { return e.name; };
  return valueChanged && ValidateStringsBase(rewards, name) && ValidateDuplicateBase(rewards, name);
}

}  // namespace haunt

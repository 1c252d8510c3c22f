#pragma once
#include <optional>
#include <string>
#include <vector>

#include "GeneratedEnums.h"
#include "game/framework/PlinthSystemSettings.h"
#include "game/services/ResourceTypeRef.h"

namespace haunt {

// One kind of reward: the resource it adds to and the picture that shows it.
struct RewardElement {
  HAUNT_STRUCT(RewardElement)
  std::string name;  // also the member name in RewardType
  ResourceTypeRef resourceType;
  std::string sprite;  // picture path, as UiImage takes it
};

class RewardsSystemSettings : public PlinthSystemSettings<RewardsSystemSettings> {
  HAUNT_TYPE(RewardsSystemSettings, PlinthSystemSettings<RewardsSystemSettings>)
 public:
  std::vector<RewardElement> rewards;

  // Both log an error and return none when no element's name hashes to `type`.
  std::optional<ResourceTypeRef> GetResourceType(RewardType type) const;
  std::optional<std::string> GetSprite(RewardType type) const;

 protected:
  bool ValidateAll() const override;

 private:
  const RewardElement* Find(RewardType type) const;
};

}  // namespace haunt

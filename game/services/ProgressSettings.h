#pragma once
#include <string>
#include <vector>

#include "GeneratedEnums.h"
#include "game/framework/PlinthSystemSettings.h"

namespace haunt {

// The XP needed to leave one progress level.
struct ProgressLevelSetting {
  HAUNT_STRUCT(ProgressLevelSetting)
  int32_t XpRequired = 0;
};

// A game feature and the progress level that opens it.
struct GameFeatureSetting {
  HAUNT_STRUCT(GameFeatureSetting)
  std::string Name;  // also the member name in GameFeatureType
  std::string Description;
  int32_t ProgressLevelRequired = 0;
};

class ProgressSettings : public PlinthSystemSettings<ProgressSettings> {
  HAUNT_TYPE(ProgressSettings, PlinthSystemSettings<ProgressSettings>)
 public:
  bool UseXP = false;
  bool OpenLevelsWithXP = false;
  bool ClearXPAfterEachLevel = false;
  std::vector<ProgressLevelSetting> levelSettings;  // entry i: XP needed to leave level i
  std::vector<GameFeatureSetting> featureSettings;

  // The first feature whose name hashes to `type`; logs an error and returns null when none does.
  const GameFeatureSetting* GetFeatureSetting(GameFeatureType type) const;

 protected:
  bool ValidateAll() const override;
};

}  // namespace haunt

#pragma once
#include "GeneratedEnums.h"
#include "engine/core/Event.h"
#include "game/framework/PlinthSystem.h"

namespace haunt {

class ProgressSettings;
struct ProgressLevelSetting;
class ResourcesSystem;

// Meta-progress: a level that opens game features and, optionally, XP that
// raises the level. Both live in the resources system, so they persist.
class ProgressSystem : public PlinthSystem<ProgressSystem> {
  HAUNT_TYPE(ProgressSystem, PlinthSystem<ProgressSystem>)
 public:
  Event<int> OnProgressLevelChanged;  // the new level
  Event<int> OnXPChanged;             // the new XP

  int CurrentProgressLevel() const;
  int CurrentXP() const;  // complains when XP is switched off, and reads it anyway

  void AddXP(int count);
  void OpenNextLevel();
  void UnlockAllLevels();
  void ResetProgress();
  // Throws when the feature is not listed in the settings.
  bool FeatureIsUnlocked(GameFeatureType type) const;

 private:
  const ProgressLevelSetting* NextLvlSetting() const;
  void SetProgressLevel(int v);
  void SetXP(int v, bool checkLevel);
  void CheckLevel();
  void CheckXPUse() const;
  static ResourcesSystem& Resources();
  static const ProgressSettings& Settings();
};

}  // namespace haunt

/*
 * Makes the progression data known to the type registry and answers lookups on it. A feature is
 * found by matching the hash of its name with the enum value, so names have to be filled in and
 * unique, which the validation checks.
 */
#include "game/services/ProgressSettings.h"

#include "game/framework/DebugSystem.h"
#include "game/services/EnumText.h"

namespace haunt {

HAUNT_REGISTER(ProgressLevelSetting) {
  t.Field("XpRequired", &ProgressLevelSetting::XpRequired);
}

HAUNT_REGISTER(GameFeatureSetting) {
  t.Field("Name", &GameFeatureSetting::Name);
  t.Field("Description", &GameFeatureSetting::Description);
  t.Field("ProgressLevelRequired", &GameFeatureSetting::ProgressLevelRequired);
}

HAUNT_REGISTER(ProgressSettings) {
  t.Field("UseXP", &ProgressSettings::UseXP);
  t.Field("OpenLevelsWithXP", &ProgressSettings::OpenLevelsWithXP);
  t.Field("ClearXPAfterEachLevel", &ProgressSettings::ClearXPAfterEachLevel);
  t.Field("levelSettings", &ProgressSettings::levelSettings);
  t.Field("featureSettings", &ProgressSettings::featureSettings);
}

// The pointer refers to an entry of featureSettings, so don't keep it across a change to that
// list.
const GameFeatureSetting* ProgressSettings::GetFeatureSetting(GameFeatureType type) const {
  auto* found = FindByNameHash(featureSettings, type, [](const GameFeatureSetting& f) { return f.Name; });
  if (!found) DebugSystem::LogError("ProgressSettings - Не найдена фича типа " + EnumText(type) + "!");
  return found;
}

// The && chain stops early: false can mean that nothing changed, and duplicates are looked for
// only once the name check has passed.
bool ProgressSettings::ValidateAll() const {
  auto name = [](const GameFeatureSetting& f) { return f.Name; };
  return valueChanged && ValidateStringsBase(featureSettings, name) &&
         ValidateDuplicateBase(featureSettings, name);
}

}  // namespace haunt

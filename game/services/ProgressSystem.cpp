/*
 * Keeps the progress level and XP as resources, and turns changes to them into events. The public
 * methods work out a new value and hand it to SetProgressLevel or SetXP, which skip equal values,
 * store the rest and then notify. An XP change may go on to CheckLevel, which raises the level
 * while the settings allow it. Nothing is cached here, so ResourcesSystem has to be initialized
 * before a level or XP is read or written.
 */
#include "game/services/ProgressSystem.h"

#include <climits>
#include <optional>
#include <stdexcept>

#include "game/framework/DebugSystem.h"
#include "game/services/EnumText.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/services/ProgressLevel.h"
#include "game/services/ProgressSettings.h"
#include "game/services/ResourcesSystem.h"
#include "game/services/XP.h"

namespace haunt {

HAUNT_REGISTER(ProgressSystem) {}

namespace {

// A sum past the largest int would wrap negative and be stored as 0, wiping the
// player's progress; such a change is dropped instead, as resources drop theirs.
std::optional<int> CheckedSum(int a, long long b) {
  // b is long long, so the addition is done in 64 bits. With a = 2147483647 and b = 1 the sum is
  // 2147483648, which the range test can still see and reject.
  const long long sum = a + b;
  if (sum > INT_MAX || sum < INT_MIN) return std::nullopt;
  return static_cast<int>(sum);
}

}  // namespace

// Turns a missing instance into an exception, so callers can use the reference without a null
// test.
ResourcesSystem& ProgressSystem::Resources() {
  ResourcesSystem* r = ResourcesSystem::Instance();
  if (!r) throw std::runtime_error("ProgressSystem - ResourcesSystem is not running");
  return *r;
}

const ProgressSettings& ProgressSystem::Settings() {
  const ProgressSettings* s = ProgressSettings::Instance();
  if (!s) throw std::runtime_error("ProgressSystem - ProgressSettings asset is missing");
  return *s;
}

// Only logs: the caller carries on and uses the XP all the same.
void ProgressSystem::CheckXPUse() const {
  if (Settings().UseXP) return;
  DebugSystem::LogError(
      "[ProgressSystem] - В настройках системы прогресса отключено использование XP, но произошел запрос на "
      "использование его или связанных с ним настроек! Включите использование XP, либо не используйте его в "
      "коде!");
}

int ProgressSystem::CurrentProgressLevel() const {
  return Resources().GetResourceCount<ProgressLevel>();
}

int ProgressSystem::CurrentXP() const {
  CheckXPUse();
  return Resources().GetResourceCount<XP>();
}

// The current level is the index of the entry for leaving it. With three entries, levels 0 to 2
// have one; level 3 gets null, which ends the loop in CheckLevel.
const ProgressLevelSetting* ProgressSystem::NextLvlSetting() const {
  const auto& levels = Settings().levelSettings;
  int level = CurrentProgressLevel();
  return level >= 0 && level < static_cast<int>(levels.size()) ? &levels[level] : nullptr;
}

void ProgressSystem::AddXP(int count) {
  if (auto v = CheckedSum(CurrentXP(), count)) SetXP(*v, true);
}

void ProgressSystem::OpenNextLevel() {
  if (auto v = CheckedSum(CurrentProgressLevel(), 1)) SetProgressLevel(*v);
}

void ProgressSystem::UnlockAllLevels() {
  SetProgressLevel(999);
}

void ProgressSystem::ResetProgress() {
  SetProgressLevel(0);
  // The test keeps SetXP from logging an error in games that have XP switched off.
  if (Settings().UseXP) SetXP(0, true);
}

bool ProgressSystem::FeatureIsUnlocked(GameFeatureType type) const {
  const ProgressSettings& settings = Settings();
  const GameFeatureSetting* feature = settings.GetFeatureSetting(type);
  if (!feature)
    throw std::runtime_error("Не найдено фичи типа " + EnumText(type) + " в настройках " +
                             (settings.name().empty() ? settings.Type().name() : settings.name()) + "!");
  // Reaching the required level is enough: a feature that requires 3 opens at level 3.
  return CurrentProgressLevel() >= feature->ProgressLevelRequired;
}

void ProgressSystem::SetProgressLevel(int v) {
  if (v == CurrentProgressLevel()) return;
  Resources().SetResource<ProgressLevel>(v);
  // Listeners get the value read back from the resource rather than v, so they see what was really
  // stored.
  OnProgressLevelChanged.Invoke(CurrentProgressLevel());
  GlobalEventsSystem::Invoke(GlobalEventType::ProgressLevelChanged);
}

void ProgressSystem::SetXP(int v, bool checkLevel) {
  CheckXPUse();
  if (v == CurrentXP()) return;
  Resources().SetResource<XP>(v);
  OnXPChanged.Invoke(CurrentXP());
  GlobalEventsSystem::Invoke(GlobalEventType::XPChanged);
  if (checkLevel && Settings().OpenLevelsWithXP) CheckLevel();
}

// With requirements 100 and 200, level 0 and 250 XP, clearing leaves 150 XP at level 1 and stops
// there. Without clearing, the same 250 XP passes both tests and reaches level 2, so the
// requirements then act as running totals.
void ProgressSystem::CheckLevel() {
  CheckXPUse();
  const ProgressSettings& settings = Settings();
  while (const ProgressLevelSetting* next = NextLvlSetting()) {
    if (CurrentXP() < next->XpRequired) break;
    // Passing false stops SetXP from calling CheckLevel again inside this loop. XP is paid before
    // the level rises, so level listeners already see the reduced amount.
    if (settings.ClearXPAfterEachLevel)
      if (auto v = CheckedSum(CurrentXP(), -static_cast<long long>(next->XpRequired))) SetXP(*v, false);
    SetProgressLevel(CurrentProgressLevel() + 1);
  }
}

}  // namespace haunt

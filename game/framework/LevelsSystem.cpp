/*
 * Registers the level data types and keeps the current levels system in per-world storage.
 * LoadLevelByIndex checks the index against the progression and passes the entry to the subclass's
 * LoadLevel, which does the actual loading.
 */
#include "game/framework/LevelsSystem.h"

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "engine/core/World.h"

namespace haunt {

namespace {
struct Registered {
  Ref<LevelsSystem> instance;
};
}  // namespace

HAUNT_REGISTER(LevelConfiguration) {
  t.Field("Description", &LevelConfiguration::Description);
}

HAUNT_REGISTER(LevelProgression) {
  t.Field("levels", &LevelProgression::levels);
}

HAUNT_REGISTER(LevelsSystem) {
  t.Field("levelProgression", &LevelsSystem::levelProgression);
}

LevelsSystem* LevelsSystem::instance() {
  return World::Current().Statics<Registered>().instance.Get();
}

void LevelsSystem::OnCreate() {
  world().Statics<Registered>().instance = Ref<LevelsSystem>(this);
}

void LevelsSystem::LoadLevelByIndex(int levelIndex) {
  // An unset progression counts as zero levels, so every index throws.
  const size_t count = levelProgression ? levelProgression->levels.size() : 0;
  if (levelIndex < 0 || size_t(levelIndex) >= count)
    throw std::out_of_range("LevelsSystem - level index " + std::to_string(levelIndex) + " is outside the " +
                            std::to_string(count) + " levels");
  // An entry with no configuration set reaches LoadLevel as null.
  LoadLevel(levelProgression->levels[size_t(levelIndex)].Get());
}

}  // namespace haunt

#pragma once
#include "engine/core/Component.h"
#include "game/framework/LevelProgression.h"

namespace haunt {

// A base for games that load levels from a LevelProgression; the last one created is the instance.
class LevelsSystem : public Component {
  HAUNT_TYPE(LevelsSystem, Component)
 public:
  Ref<LevelProgression> levelProgression;

  static LevelsSystem* instance();

  // Loads entry `levelIndex`; std::out_of_range outside the list.
  void LoadLevelByIndex(int levelIndex);

 protected:
  virtual void LoadLevel(LevelConfiguration* level) = 0;
  void OnCreate() override;
};

}  // namespace haunt

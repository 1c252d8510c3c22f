#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace haunt {

// In the gameplay scene: builds the current level from the level list when the scene loads,
// announces the start, and turns the level's first victory or defeat into a static notification;
// a victory moves the stored level index on. It never reloads the scene itself.
class LevelsList;

class LevelLoader : public Component {
  HAUNT_TYPE(LevelLoader, Component)
 public:
  int32_t debugLevel = 1;   // one-based, for LoadDebugLevel
  bool bakeNavMesh = true;  // bake the navigation mesh from the new level
  // The list this loader plays, set when it starts; through it the design panel reaches the
  // list's own designer operations.
  Ref<LevelsList> levelsList;

  static Event<>& onLevelStart();
  static Event<>& onVictory();
  static Event<>& onDefeat();

  GameObject* level() const { return level_.Get(); }

  // Designer operations.
  void LoadDebugLevel();
  void ResetProgress();

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void OnVictory();
  void OnDefeat();

  Ref<GameObject> level_;
  bool subscribed_ = false;
  bool ended_ = false;  // the level's first result is its only one
};

}  // namespace haunt

#pragma once
#include <string>

#include "engine/core/Component.h"

namespace haunt {

class UiText;

// The HUD's goal line: `levelLabel` shows the number of the level the scene started with through
// `levelFormat` ("Level {0}"), `citizensLabel` the citizens still inside over all the level began with
// (`citizensFormat`, "{0} / {1}": "2 / 3"). Labels are rewritten only when a number changes.
class LevelGoalUiController : public Component {
  HAUNT_TYPE(LevelGoalUiController, Component)
 public:
  Ref<UiText> levelLabel;
  Ref<UiText> citizensLabel;
  std::string levelFormat = "Level {0}";
  std::string citizensFormat = "{0} / {1}";

  void Refresh();

 protected:
  void OnStart() override { Refresh(); }
  void OnLateUpdate() override { Refresh(); }

 private:
  int level_ = -1;
  int left_ = -1;
  int total_ = 0;
};

}  // namespace haunt

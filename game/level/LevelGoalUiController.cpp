#include "game/level/LevelGoalUiController.h"

#include <algorithm>

#include "engine/ui/UiText.h"
#include "game/level/LevelSession.h"
#include "game/townsfolk/EndGameGhostMode.h"

namespace haunt {

HAUNT_REGISTER(LevelGoalUiController) {
  t.Field("levelLabel", &LevelGoalUiController::levelLabel);
  t.Field("citizensLabel", &LevelGoalUiController::citizensLabel);
  t.Field("levelFormat", &LevelGoalUiController::levelFormat);
  t.Field("citizensFormat", &LevelGoalUiController::citizensFormat);
}

namespace {

std::string Fill(std::string text, int a, int b) {
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(a));
  if (auto at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, std::to_string(b));
  return text;
}

}  // namespace

void LevelGoalUiController::Refresh() {
  // The level is the one this scene was built for: a victory steps the stored index at once,
  // but the HUD keeps naming the level just won.
  const int level = LevelSession::PlayedIndex() + 1;
  if (level_ < 0 && level > 0) {
    level_ = level;
    if (UiText* l = levelLabel.Get()) l->SetText(Fill(levelFormat, level, 0));
  }
  // Citizens register as they are created, so the most ever counted is what the level began with.
  const EndGameGhostMode* mode = EndGameGhostMode::Instance();
  const int left = mode ? std::max(0, mode->citizensCount()) : 0;
  total_ = std::max(total_, left);
  if (left != left_) {
    left_ = left;
    if (UiText* l = citizensLabel.Get()) l->SetText(Fill(citizensFormat, left, total_));
  }
}

}  // namespace haunt

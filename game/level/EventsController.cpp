/*
 * Relays the level loader's start, victory and defeat events to the log and the analytics reports.
 * It listens from OnStart until it is destroyed, and each handler works out the level number when
 * its event arrives.
 */
#include "game/level/EventsController.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/level/Analytics.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelSession.h"

namespace haunt {

HAUNT_REGISTER(EventsController) {}

namespace {
// The level played: the stored one, or the one being replayed.
std::string LevelText() {
  // Indices count from zero and reports from one, so index 4 gives "5"; a negative index is raised
  // to 0 and gives "1".
  return std::to_string(std::max(0, LevelSession::PlayedIndex()) + 1);
}
}  // namespace

void EventsController::OnStart() {
  LevelLoader::onLevelStart().Add(this, &EventsController::OnLevelStart);
  LevelLoader::onVictory().Add(this, &EventsController::OnVictory);
  LevelLoader::onDefeat().Add(this, &EventsController::OnDefeat);
  subscribed_ = true;
}

void EventsController::OnDestroy() {
  // If OnStart never ran, no listeners were added and there are none to remove.
  if (!subscribed_) return;
  LevelLoader::onLevelStart().Remove(this, &EventsController::OnLevelStart);
  LevelLoader::onVictory().Remove(this, &EventsController::OnVictory);
  LevelLoader::onDefeat().Remove(this, &EventsController::OnDefeat);
}

void EventsController::OnLevelStart() {
  world().log().Info("OnLevelStart");
  Analytics::GameStarted(LevelText());
}

void EventsController::OnVictory() {
  world().log().Info("OnVictory");
  Analytics::GameFinished(true, 0.f, LevelText());
}

void EventsController::OnDefeat() {
  world().log().Info("OnDefeat");
  Analytics::GameFinished(false, 0.f, LevelText());
}

}  // namespace haunt

/*
 * Listens for the global victory and defeat events from creation to destruction and runs the
 * matching hook list for each.
 */
#include "game/level/EndGameListiner.h"

#include "engine/core/World.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(EndGameListiner) {
  t.Field("OnDefeat", &EndGameListiner::OnDefeat);
  t.Field("OnVictory", &EndGameListiner::OnVictory);
}

void EndGameListiner::OnCreate() {
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &EndGameListiner::Victory);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &EndGameListiner::Defeat);
  subscribed_ = true;
  world().time().timeScale = 1.f;
}

void EndGameListiner::OnDestroy() {
  // Both checks matter: the flag tells whether there is anything to remove, and Exists whether the
  // events system is still there to remove it from.
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &EndGameListiner::Victory);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &EndGameListiner::Defeat);
}

void EndGameListiner::Victory() {
  OnVictory.Invoke();
}
void EndGameListiner::Defeat() {
  OnDefeat.Invoke();
}

}  // namespace haunt

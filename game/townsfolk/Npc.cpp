/*
 * Ties a character to the end of the game: Victory and Defeat both reach EndGameListen, and the
 * first state is set only after both are subscribed.
 */
#include "game/townsfolk/Npc.h"

#include "game/services/GlobalEventsSystem.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NpcState.h"

namespace haunt {

HAUNT_REGISTER(NpcBase) {
  t.Field("_los", &NpcBase::_los);
}

std::string NpcBase::ReportState() const {
  const NpcState* s = current_.Get();
  return s ? s->Type().name() : "none";
}

void NpcBase::OnStart() {
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &NpcBase::EndOfGame);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &NpcBase::EndOfGame);
  subscribed_ = true;
  InitAndSetFirstState();
}

void NpcBase::OnDestroy() {
  // A character destroyed before OnStart ran has no subscriptions to remove.
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &NpcBase::EndOfGame);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &NpcBase::EndOfGame);
}

}  // namespace haunt

/*
 * Follows the one global event chosen in eventType and runs the hooks each time it is raised.
 */
#include "game/level/GlobalEventReaction.h"

#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(GlobalEventReaction) {
  t.Field("eventType", &GlobalEventReaction::eventType);
  t.Field("OnEvent", &GlobalEventReaction::OnEvent);
}

void GlobalEventReaction::OnCreate() {
  if (eventType == GlobalEventType::None) {
    world().log().Warning("GlobalEventReaction on " + gameObject().name() +
                          ": set eventType to the event to follow");
    return;
  }
  GlobalEventsSystem::Subscribe(eventType, this, &GlobalEventReaction::Raised);
  // Keeps the event actually subscribed to, so OnDestroy removes the right one even if eventType
  // has changed since; None means no subscription.
  subscribed_ = eventType;
}

void GlobalEventReaction::OnDestroy() {
  if (subscribed_ != GlobalEventType::None && GlobalEventsSystem::Exists())
    GlobalEventsSystem::Unsubscribe(subscribed_, this, &GlobalEventReaction::Raised);
}

}  // namespace haunt

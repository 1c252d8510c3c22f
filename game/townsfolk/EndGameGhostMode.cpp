/*
 * Keeps the level's head count and raises Victory when a departure leaves it at zero or below.
 */
#include "game/townsfolk/EndGameGhostMode.h"

#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(EndGameGhostMode) {}
HAUNT_REGISTER(CitizenInstance) {}

void EndGameGhostMode::DecreaseCitizens() {
  --_citizensCount;
  if (_citizensCount <= 0) GlobalEventsSystem::Invoke(GlobalEventType::Victory);
}

// Adds one on creation; the matching decrease has to come from whatever lets the character out.
void CitizenInstance::OnCreate() {
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance())
    mode->AddCitizen();
  else
    world().log().Warning("CitizenInstance on " + gameObject().name() +
                          ": the level has no EndGameGhostMode to count it; add one to the level");
}

}  // namespace haunt

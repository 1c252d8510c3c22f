/*
 * Forwards sight events from the LineOfSee beside it as triggers, subscribing at start and
 * unsubscribing on destruction.
 */
#include "game/ai_graph/LosTrigger.h"

#include "engine/core/GameObject.h"
#include "game/townsfolk/LineOfSee.h"

namespace haunt {

HAUNT_REGISTER(LosTrigger) {}

void LosTrigger::OnStart() {
  los = Ref<LineOfSee>(gameObject().GetComponent<LineOfSee>());
  if (LineOfSee* l = los.Get()) {
    l->OnLosEnter.Add(this, &LosTrigger::Entered);
    l->OnLosExit.Add(this, &LosTrigger::Left);
  }
}

void LosTrigger::OnDestroy() {
  // The Ref reads null if the LineOfSee was destroyed first.
  if (LineOfSee* l = los.Get()) {
    l->OnLosEnter.Remove(this, &LosTrigger::Entered);
    l->OnLosExit.Remove(this, &LosTrigger::Left);
  }
}

}  // namespace haunt

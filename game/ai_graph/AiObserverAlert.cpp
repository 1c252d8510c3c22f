/*
 * Spreads an alert from a character that takes damage. Creation subscribes to the character's own
 * Hitpoints, a hit runs AlertNeighbours, and destruction unsubscribes. The alert works in two
 * passes: it gathers the hubs around the character, then triggers them.
 */
#include "game/ai_graph/AiObserverAlert.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ai_graph/AiTriggers.h"
#include "game/combat/Hitpoints.h"

namespace haunt {

HAUNT_REGISTER(AiObserverAlert) {
  t.Field("alertRadius", &AiObserverAlert::alertRadius);
}

void AiObserverAlert::OnCreate() {
  AiObserver::OnCreate();
  hitpoints_ = Ref<Hitpoints>(gameObject().GetComponent<Hitpoints>());
  if (Hitpoints* hp = hitpoints_.Get()) hp->OnTakeDamage.Add(this, &AiObserverAlert::Damaged);
}

void AiObserverAlert::OnDestroy() {
  if (Hitpoints* hp = hitpoints_.Get()) hp->OnTakeDamage.Remove(this, &AiObserverAlert::Damaged);
}

int AiObserverAlert::AlertNeighbours() {
  int alerted = 0;
  auto found = world().GetSystem<PhysicsWorld>().OverlapSphere(transform().position(), alertRadius,
                                                               LayerMask::All(), QueryTriggers::Collide);
  // Hubs are looked up first: an alert may change what the query returned.
  std::vector<Ref<AiTriggers>> hubs;
  // Hubs are not made unique: an object with two colliders in range is listed twice, gets Alert
  // twice and adds 2 to the result.
  for (Collider* c : found) {
    GameObject& go = c->gameObject();
    if (&go == &gameObject()) continue;
    if (AiTriggers* hub = go.GetComponent<AiTriggers>()) hubs.emplace_back(hub);
  }
  // Each reference is resolved right before its call, since an earlier alert may have removed a
  // later hub.
  for (auto& hub : hubs)
    if (AiTriggers* h = hub.Get()) {
      h->InvokeTrigger(AiTriggerType::Alert);
      ++alerted;
    }
  return alerted;
}

}  // namespace haunt

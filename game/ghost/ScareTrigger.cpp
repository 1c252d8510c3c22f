/*
 * Scares from the ghost's position once its appearance event fires: a sphere query gives
 * colliders, each is resolved to a panic target, and those able to panic are told to. The effect
 * hooks run once per scare however many were frightened, and not at all when nobody was.
 */
#include "game/ghost/ScareTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/ghost/Invis.h"
#include "game/ghost/PanicTarget.h"

namespace haunt {

HAUNT_REGISTER(ScareTrigger) {
  t.Field("booRadius", &ScareTrigger::booRadius);
  t.Field("checkLayer", &ScareTrigger::checkLayer);
  t.Field("OnScareFx", &ScareTrigger::OnScareFx);
}

void ScareTrigger::OnStart() {
  if (Invis* invis = Invis::Instance()) {
    invis->OnAppeared.Add(this, &ScareTrigger::Scare);
    // Stays false when there was no Invis to subscribe to, which makes OnDestroy do nothing.
    subscribed_ = true;
  }
}

void ScareTrigger::OnDestroy() {
  if (!subscribed_) return;
  if (Invis* invis = Invis::Instance()) invis->OnAppeared.Remove(this, &ScareTrigger::Scare);
}

namespace {
// The first active panic target on `go` or below it, depth first.
PanicTarget* FindPanicTarget(GameObject& go) {
  // Inactivity covers everything below an object, so the whole branch can be dropped here.
  if (!go.activeInHierarchy()) return nullptr;
  for (Component* c : go.GetComponents<Component>())
    if (auto* p = dynamic_cast<PanicTarget*>(c); p && c->isActiveAndEnabled()) return p;
  for (Transform* child : go.transform().children())
    if (PanicTarget* p = FindPanicTarget(child->gameObject())) return p;
  return nullptr;
}
}  // namespace

int ScareTrigger::TryScare() {
  int frightened = 0;
  // Characters' zones are triggers, so the query sees trigger colliders on the searched layers too.
  for (Collider* c : world().GetSystem<PhysicsWorld>().OverlapSphere(transform().position(), booRadius,
                                                                     checkLayer, QueryTriggers::Collide)) {
    // The search goes downwards only: a target on a parent of the collider's object is not found.
    PanicTarget* target = FindPanicTarget(c->gameObject());
    if (target && target->IsCanPanic()) {
      target->TryPanic();
      ++frightened;
    }
  }
  if (frightened > 0) OnScareFx.Invoke();
  return frightened;
}

}  // namespace haunt

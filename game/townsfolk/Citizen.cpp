/*
 * Drives a citizen from wandering to panic to the leap out of the level. Each citizen adds itself
 * to EndGameGhostMode and starts in patrol, where two notifications can trigger panic: the ghost
 * appearing and the ghost entering the visual zone. Panic picks the nearest save point, runs
 * there, throws the ragdoll and takes the citizen off the count. The end of the game moves the
 * citizen to a state that stops and idles. States switch through _citizen, so their Init has to
 * run before any handler fires.
 */
#include "game/townsfolk/Citizen.h"

#include <limits>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/ghost/Invis.h"
#include "game/townsfolk/CitizenSavePoint.h"
#include "game/townsfolk/EndGameGhostMode.h"
#include "game/townsfolk/HumanZone.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/Ragdoll.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(Citizen) {}
HAUNT_REGISTER(CitizenState) {}
HAUNT_REGISTER(PatrolCitizenState) {
  t.Field("_visualZone", &PatrolCitizenState::_visualZone);
  t.Field("_patrolDelay", &PatrolCitizenState::_patrolDelay);
  t.Field("_patrolDistance", &PatrolCitizenState::_patrolDistance);
}
HAUNT_REGISTER(PanicCitizenState) {
  t.Field("_ragdoll", &PanicCitizenState::_ragdoll);
  t.Field("_jumpDistance", &PanicCitizenState::_jumpDistance);
  t.Field("_runDelay", &PanicCitizenState::_runDelay);
  t.Field("_jumpForce", &PanicCitizenState::_jumpForce);
  t.Field("_randomJumpRotation", &PanicCitizenState::_randomJumpRotation);
  t.Field("OnJump", &PanicCitizenState::OnJump);
}
HAUNT_REGISTER(EndGameCitizenState) {}

void Citizen::InitAndSetFirstState() {
  // Counted once here; the matching decrease comes at the leap in Panic.
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance())
    mode->AddCitizen();
  else
    world().log().Warning("Citizen " + gameObject().name() +
                          ": the level has no EndGameGhostMode to count it");
  SwitchState<PatrolCitizenState>();
}

void Citizen::EndGameListen() {
  SwitchState<EndGameCitizenState>();
}

void CitizenState::Init() {
  NpcState::Init();
  // The state looks up the hierarchy for its citizen, so it may sit on a child object.
  _citizen = Ref<Citizen>(gameObject().GetComponentInParent<Citizen>(true));
}

// --- patrol ---------------------------------------------------------------------------------------

void PatrolCitizenState::StartState() {
  NpcState::StartState();
  // Panic needs the ghost visible, inside the zone and in line of sight. Either of the first two
  // can come last, so both events are followed and each handler checks the remaining conditions.
  if (Invis* invis = Invis::Instance()) invis->OnAppeared.Add(this, &PatrolCitizenState::SeeGhostAppear);
  if (HumanZone* zone = _visualZone.Get()) zone->OnGhostEnter.Add(this, &PatrolCitizenState::SeeGhostEnter);
  subscribed_ = true;
  StartRoutine(Patrol(_patrolDelay, _patrolDistance));
}

void PatrolCitizenState::EndState() {
  NpcState::EndState();
  Unsubscribe();
  StopAllRoutines();
}

// A citizen destroyed while it patrols must not stay on the ghost's notifications.
void PatrolCitizenState::OnDestroy() {
  Unsubscribe();
}

// The flag makes a second call do nothing, as when OnDestroy follows EndState.
void PatrolCitizenState::Unsubscribe() {
  if (!subscribed_) return;
  if (Invis* invis = Invis::Instance()) invis->OnAppeared.Remove(this, &PatrolCitizenState::SeeGhostAppear);
  if (HumanZone* zone = _visualZone.Get())
    zone->OnGhostEnter.Remove(this, &PatrolCitizenState::SeeGhostEnter);
  subscribed_ = false;
}

namespace {
bool InSight(Citizen* c) {
  return c && c->LOS() && c->LOS()->IsGhostLOS();
}
}  // namespace

void PatrolCitizenState::SeeGhostAppear() {
  // The event already says the ghost is visible, so the zone and the line of sight remain to be
  // checked.
  HumanZone* zone = _visualZone.Get();
  if (zone && zone->IsGhostNear() && InSight(_citizen.Get())) _citizen->SwitchState<PanicCitizenState>();
}

void PatrolCitizenState::SeeGhostEnter() {
  Invis* invis = Invis::Instance();
  // Here the zone is already known, and a ghost that is not yet fully visible does not frighten.
  if (invis && invis->IsVisibleFull() && InSight(_citizen.Get())) _citizen->SwitchState<PanicCitizenState>();
}

// --- panic ----------------------------------------------------------------------------------------

void PanicCitizenState::StartState() {
  NpcState::StartState();
  CitizenSavePoint* nearest = nullptr;
  float best = std::numeric_limits<float>::infinity();
  const glm::vec3 here = transform().position();
  for (CitizenSavePoint* p : world().FindObjectsOfType<CitizenSavePoint>()) {
    const float d = glm::distance(p->transform().position(), here);
    // The strict comparison keeps the first of two equally distant points. Used points are not
    // filtered out, so several citizens can leave by the same exit.
    if (d < best) {
      best = d;
      nearest = p;
    }
  }
  if (!nearest) {
    world().log().Warning("PanicCitizenState on " + gameObject().name() +
                          ": the level has no CitizenSavePoint to run to; add at least one");
    return;
  }
  StartRoutine(Panic(Ref<CitizenSavePoint>(nearest)));
}

void PanicCitizenState::EndState() {
  NpcState::EndState();
  // Cuts the run short if the state changes before the leap, such as at the end of the game.
  StopAllRoutines();
}

Routine PanicCitizenState::Panic(Ref<CitizenSavePoint> point) {
  if (NavAgent* a = agent()) a->Stop();
  if (UnitAnimatorController* anim = animator()) anim->Terrify();
  co_await WaitForSeconds(_runDelay);
  // The save point can disappear during any wait, so the reference is tested after each one.
  if (!point) co_return;
  if (NavAgent* a = agent()) a->MoveToPositionAsync(point->JumpPosition());
  if (UnitAnimatorController* anim = animator()) anim->Run();
  // Arrival is polled every 0.1 s, with one wait before the first test. The distance is measured
  // in three dimensions, so a difference in height counts too.
  do {
    co_await WaitForSeconds(0.1);
    if (!point) co_return;
  } while (glm::distance(transform().position(), point->JumpPosition()) > _jumpDistance);

  // The run ends near the jump position, but the leap aims at the save point itself, flattened to
  // the horizontal. Standing exactly on it leaves no direction to normalise, so the citizen's
  // forward is used.
  glm::vec3 direction = point->transform().position() - transform().position();
  direction.y = 0.f;
  direction = glm::length(direction) > 1e-6f ? glm::normalize(direction) : transform().forward();
  const glm::vec3 up(0, 1, 0);
  // Horizontal and at right angles to the leap, so a positive spin tumbles the body forward.
  const glm::vec3 axis = glm::normalize(glm::cross(up, direction));
  const float spin = world().random().Range(_randomJumpRotation.x, _randomJumpRotation.y);
  if (Ragdoll* r = _ragdoll.Get()) {
    r->Enable();
    // With a force of (10, 5) and a leap along +z, the push is (0, 5, 10).
    r->AddForce(direction * _jumpForce.x + up * _jumpForce.y);
    r->AddTorque(axis * spin);
  }
  point->UseSavePoint();
  // Done even without a ragdoll, so a citizen lacking one still counts as gone.
  if (EndGameGhostMode* mode = EndGameGhostMode::Instance()) mode->DecreaseCitizens();
  OnJump.Invoke();
}

// --- end of game ----------------------------------------------------------------------------------

void EndGameCitizenState::StartState() {
  NpcState::StartState();
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
  if (UnitAnimatorController* anim = animator()) anim->Idle();
}

}  // namespace haunt

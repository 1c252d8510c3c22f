/*
 * Runs the ghost hunter as a set of states. The radar zone takes it from patrol to closing in, the
 * attack zone from there to the attack, and leaving the radar or follow zone sends it back to
 * patrol. A confirmed sighting skips straight to the attack. States listen to zones and run
 * routines only while current, so each EndState has to undo its StartState. During the attack a
 * 0.1 s loop drives laser and trap, which share the line of sight but use separate zones. The end
 * of the game cuts off sightings and parks the hunter.
 */
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PositionConstraint.h"
#include "engine/render/LightningBolt.h"
#include "game/ghost/Invis.h"
#include "game/ghost/PlayerInstance.h"
#include "game/townsfolk/AttackHunterState.h"
#include "game/townsfolk/HumanZone.h"
#include "game/townsfolk/HunterState.h"
#include "game/townsfolk/HunterTrap.h"
#include "game/townsfolk/LineOfSee.h"
#include "game/townsfolk/NavAgent.h"
#include "game/townsfolk/UnitAnimatorController.h"

namespace haunt {

HAUNT_REGISTER(Hunter) {
  t.Field("_visibleZone", &Hunter::_visibleZone);
}
HAUNT_REGISTER(HunterState) {}
HAUNT_REGISTER(PatrolHunterState) {
  t.Field("_radarZone", &PatrolHunterState::_radarZone);
  t.Field("_patrolDelay", &PatrolHunterState::_patrolDelay);
  t.Field("_patrolDistance", &PatrolHunterState::_patrolDistance);
}
HAUNT_REGISTER(ScanedHuntState) {
  t.Field("_radarZone", &ScanedHuntState::_radarZone);
  t.Field("_attackZone", &ScanedHuntState::_attackZone);
}
HAUNT_REGISTER(AttackHunterState) {
  t.Field("_followZone", &AttackHunterState::_followZone);
  t.Field("_laserZone", &AttackHunterState::_laserZone);
  t.Field("_trapZone", &AttackHunterState::_trapZone);
  t.Field("_trap", &AttackHunterState::_trap);
  t.Field("_laser", &AttackHunterState::_laser);
  t.Field("_dropCulldown", &AttackHunterState::_dropCulldown);
  t.Field("_dropDelay", &AttackHunterState::_dropDelay);
  t.Field("OnAttackFx", &AttackHunterState::OnAttackFx);
  t.Field("OnDropStartFx", &AttackHunterState::OnDropStartFx);
  t.Field("OnLaserStartFx", &AttackHunterState::OnLaserStartFx);
  t.Field("OnLaserEndFx", &AttackHunterState::OnLaserEndFx);
}
HAUNT_REGISTER(EndGameHunterState) {}

namespace {
// Looked up afresh on each call, so no routine holds a ghost pointer across a wait. Null when
// there is no player instance.
GameObject* Ghost() {
  PlayerInstance* p = PlayerInstance::Instance();
  return p ? &p->gameObject() : nullptr;
}
}  // namespace

// --- the hunter -----------------------------------------------------------------------------------

void Hunter::InitAndSetFirstState() {
  SwitchState<PatrolHunterState>();
  // Two events can reveal the ghost: it starts to appear, or it enters the visible zone. Each
  // proves only half of a sighting, and AttackLater checks the other half.
  if (Invis* invis = Invis::Instance()) invis->OnAppearStart.Add(this, &Hunter::AttackOnAppear);
  if (HumanZone* zone = _visibleZone.Get()) zone->OnGhostEnter.Add(this, &Hunter::AttackOnVisible);
  following_ = true;
}

// Called at the end of the game and again on destruction; following_ turns the second call into a
// no-op.
void Hunter::Unfollow() {
  if (!following_) return;
  following_ = false;
  if (Invis* invis = Invis::Instance()) invis->OnAppearStart.Remove(this, &Hunter::AttackOnAppear);
  if (HumanZone* zone = _visibleZone.Get()) zone->OnGhostEnter.Remove(this, &Hunter::AttackOnVisible);
}

void Hunter::EndGameListen() {
  // Comes before StopAllRoutines, so no new sighting can start a check after the pending ones are
  // stopped.
  Unfollow();
  StopAllRoutines();  // a sighting still in its 10 ms check must not start an attack after the end
  SwitchState<EndGameHunterState>();
}

void Hunter::OnDestroy() {
  Unfollow();
  NpcBase::OnDestroy();
}

void Hunter::AttackOnAppear() {
  StartRoutine(AttackLater(true));
}
void Hunter::AttackOnVisible() {
  StartRoutine(AttackLater(false));
}

// Everything is read after the wait, because state and sight may have changed by then. A hunter
// already attacking is left alone. Both paths need a clear line to the ghost; an appearing ghost
// must also be inside the visible zone, and one that entered the zone must also be visible.
Routine Hunter::AttackLater(bool onAppear) {
  co_await Delay(10);
  if (dynamic_cast<AttackHunterState*>(currentState())) co_return;
  LineOfSee* los = LOS();
  if (!los || !los->IsGhostLOS()) co_return;
  if (onAppear) {
    HumanZone* zone = _visibleZone.Get();
    if (!zone || !zone->IsGhostNear()) co_return;
  } else {
    Invis* invis = Invis::Instance();
    if (!invis || !invis->IsVisible()) co_return;
  }
  SwitchState<AttackHunterState>();
}

// Without a Hunter up the hierarchy the reference stays empty: GhostInSight is then false and the
// state's own transitions do nothing.
void HunterState::Init() {
  NpcState::Init();
  _hunter = Ref<Hunter>(gameObject().GetComponentInParent<Hunter>(true));
}

bool HunterState::GhostInSight() const {
  const Hunter* h = _hunter.Get();
  return h && h->LOS() && h->LOS()->IsGhostLOS();
}

// --- patrol ---------------------------------------------------------------------------------------

void PatrolHunterState::StartState() {
  NpcState::StartState();
  if (HumanZone* zone = _radarZone.Get()) zone->OnGhostEnter.Add(this, &PatrolHunterState::ScanedGhost);
  StartRoutine(Patrol(_patrolDelay, _patrolDistance));
}

void PatrolHunterState::EndState() {
  NpcState::EndState();
  // Left subscribed, a radar entry during an attack would pull the hunter back to closing in.
  if (HumanZone* zone = _radarZone.Get()) zone->OnGhostEnter.Remove(this, &PatrolHunterState::ScanedGhost);
  StopAllRoutines();
}

void PatrolHunterState::ScanedGhost() {
  if (Hunter* h = _hunter.Get()) h->SwitchState<ScanedHuntState>();
}

// --- closing in -----------------------------------------------------------------------------------

void ScanedHuntState::StartState() {
  NpcState::StartState();
  if (HumanZone* zone = _attackZone.Get()) zone->OnGhostEnter.Add(this, &ScanedHuntState::Attack);
  if (HumanZone* zone = _radarZone.Get()) zone->OnGhostExit.Add(this, &ScanedHuntState::Patrol);
  StartRoutine(WalkRoutine());
}

void ScanedHuntState::EndState() {
  NpcState::EndState();
  if (HumanZone* zone = _attackZone.Get()) zone->OnGhostEnter.Remove(this, &ScanedHuntState::Attack);
  // Left subscribed, leaving the radar zone during an attack would send the hunter on patrol even
  // with the ghost still inside the follow zone.
  if (HumanZone* zone = _radarZone.Get()) zone->OnGhostExit.Remove(this, &ScanedHuntState::Patrol);
  StopAllRoutines();
}

void ScanedHuntState::Attack() {
  if (Hunter* h = _hunter.Get()) h->SwitchState<AttackHunterState>();
}

void ScanedHuntState::Patrol() {
  if (Hunter* h = _hunter.Get()) h->SwitchState<PatrolHunterState>();
}

// Walks to where the ghost stood when the order was given, and picks a new target only after the
// agent has stopped. The path therefore trails a moving ghost in legs instead of being replanned
// ten times a second.
Routine ScanedHuntState::WalkRoutine() {
  if (NavAgent* a = agent())
    if (GameObject* g = Ghost()) a->MoveToPositionAsync(g->transform().position());
  for (;;) {
    co_await WaitForSeconds(0.1);
    NavAgent* a = agent();
    GameObject* g = Ghost();
    if (a && g && !a->IsMoving()) {
      a->MoveToPositionAsync(g->transform().position());
      if (UnitAnimatorController* anim = animator()) anim->Walk();
    }
  }
}

// --- attack ---------------------------------------------------------------------------------------

void AttackHunterState::Init() {
  HunterState::Init();
  CollapseLaser();
}

void AttackHunterState::OnDestroy() {
  // A hunter that goes while burning lets go of the ghost, so every fire keeps its one off.
  if (_isLaserFire) LaserOff();
}

// Puts the beam's end on its start, leaving it no length. A start object takes precedence over the
// fixed start position.
void AttackHunterState::CollapseLaser() {
  if (LightningBolt* bolt = _laser.Get()) {
    const glm::vec3 start =
        bolt->startObject ? bolt->startObject->transform().position() : bolt->startPosition;
    bolt->SetEnd(start);
  }
}

void AttackHunterState::LaserOff() {
  // Cleared before the events go out, so a listener that ends this state cannot cause a second
  // off.
  _isLaserFire = false;
  OnLaserOff().Invoke();
  OnLaserEndFx.Invoke();
}

// With the default cool-down of 2 s, a throw begun at 10 s allows the next one just after 12 s.
// The last time starts at zero, so the first throw also waits until world time passes 2 s.
bool AttackHunterState::IsReadyToAttack() const {
  return world().time().time > double(_lastAttackTime) + _dropCulldown;
}

void AttackHunterState::StartState() {
  NpcState::StartState();
  if (HumanZone* zone = _followZone.Get()) zone->OnGhostExit.Add(this, &AttackHunterState::Patrol);
  subscribed_ = true;
  StartRoutine(AttackRoutine());
}

void AttackHunterState::EndState() {
  NpcState::EndState();
  if (subscribed_) {
    if (HumanZone* zone = _followZone.Get()) zone->OnGhostExit.Remove(this, &AttackHunterState::Patrol);
    subscribed_ = false;
  }
  CollapseLaser();
  if (_isLaserFire) LaserOff();
  // Also stops a Drop still in its wind-up: that trap is not thrown, yet its cool-down stays
  // spent.
  StopAllRoutines();
}

// Reached only through the follow zone. Losing sight of the ghost puts the laser out but leaves
// the hunter attacking.
void AttackHunterState::Patrol() {
  if (Hunter* h = _hunter.Get()) h->SwitchState<PatrolHunterState>();
}

Routine AttackHunterState::AttackRoutine() {
  for (;;) {
    co_await WaitForSeconds(0.1);
    LaserStep();
    TrapStep();
  }
}

void AttackHunterState::LaserStep() {
  HumanZone* zone = _laserZone.Get();
  GameObject* ghost = Ghost();
  if (zone && zone->IsGhostNear() && GhostInSight() && ghost) {
    if (LightningBolt* bolt = _laser.Get()) bolt->SetEnd(ghost->transform().position());
    if (!_isLaserFire) {
      // Set before the events, so if a listener ends the state at once, EndState sees a burning
      // laser and sends the matching off.
      _isLaserFire = true;
      OnLaserFire().Invoke();
      OnLaserStartFx.Invoke();
    }
    return;
  }
  CollapseLaser();
  if (_isLaserFire) LaserOff();
}

// In range and in sight the hunter stands still, even while the cool-down keeps it from throwing.
// Otherwise it runs to the ghost's position, taking a new one only when the last run has ended.
void AttackHunterState::TrapStep() {
  HumanZone* zone = _trapZone.Get();
  NavAgent* a = agent();
  if (zone && zone->IsGhostNear() && GhostInSight()) {
    if (a && a->IsMoving()) {
      a->Stop();
      if (UnitAnimatorController* anim = animator()) anim->Idle();
    }
    if (IsReadyToAttack()) StartRoutine(Drop());
    return;
  }
  if (a && !a->IsMoving())
    if (GameObject* g = Ghost()) {
      a->MoveToPositionAsync(g->transform().position());
      if (UnitAnimatorController* anim = animator()) anim->Run();
    }
}

Routine AttackHunterState::Drop() {
  if (!IsReadyToAttack()) co_return;
  // Stamped at the start of the wind-up, not at the throw, so the loop's next steps, 0.1 s apart,
  // do not begin more throws during the 0.5 s delay.
  _lastAttackTime = float(world().time().time);
  OnDropStartFx.Invoke();
  co_await WaitForSeconds(_dropDelay);
  // The aim is taken after the wind-up, so a ghost that moved meanwhile is targeted at its new
  // place.
  if (HunterTrap* trap = _trap.Get())
    if (GameObject* g = Ghost()) trap->Throw(g->transform().position());
  OnAttackFx.Invoke();
}

// --- end of game ----------------------------------------------------------------------------------

void EndGameHunterState::StartState() {
  // Starts no routine and listens to no zone, so nothing in this state moves the hunter again.
  NpcState::StartState();
  StopAllRoutines();
  if (NavAgent* a = agent()) a->Stop();
  if (UnitAnimatorController* anim = animator()) anim->Idle();
}

}  // namespace haunt

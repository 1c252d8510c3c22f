/*
 * Runs the ghost's visibility as routines that slide one dissolve offset between the two ends of
 * _maskOffset: x is drawn, y is hidden. The end of a movement starts the slide towards x after a
 * delay; the start of one cancels whatever runs and slides towards y. Victory or defeat cuts the
 * link to movement and asks for a last appearance. _playerMove has to be set before Initialize,
 * the one place that subscribes to it.
 */
#include "game/ghost/Invis.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DissolveEffect.h"
#include "game/ghost/PlayerMove.h"
#include "game/services/GlobalEventsSystem.h"

namespace haunt {

HAUNT_REGISTER(Invis) {
  t.Field("_character", &Invis::_character);
  t.Field("_wallMask", &Invis::_wallMask);
  t.Field("_playerMove", &Invis::_playerMove);
  t.Field("_dissolveEffect", &Invis::_dissolveEffect);
  t.Field("_appearDelay", &Invis::_appearDelay);
  t.Field("_appearDuration", &Invis::_appearDuration);
  t.Field("_disappearDuration", &Invis::_disappearDuration);
  t.Field("_maskOffset", &Invis::_maskOffset);
  t.Field("OnAppearedFx", &Invis::OnAppearedFx);
  t.Field("OnAppearStartFx", &Invis::OnAppearStartFx);
}

void Invis::Initialize() {
  if (PlayerMove* move = _playerMove.Get()) {
    move->OnMoveEnd.Add(this, &Invis::Appear);
    move->OnMoveStart.Add(this, &Invis::Disappear);
    followsMoves_ = true;
  }
  // The full span of the slide, 1.5 - (-0.5) = 2 by default; the routine's steps are fractions of
  // it.
  _offset01koef = _maskOffset.y - _maskOffset.x;
  AppearedOnStart();
  GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &Invis::EndGameListen);
  GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &Invis::EndGameListen);
  followsEnd_ = true;
}

void Invis::OnDestroy() {
  Unfollow();
  if (followsEnd_ && GlobalEventsSystem::Exists()) {
    GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &Invis::EndGameListen);
    GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &Invis::EndGameListen);
  }
}

void Invis::Unfollow() {
  if (!followsMoves_) return;
  followsMoves_ = false;
  if (PlayerMove* move = _playerMove.Get()) {
    move->OnMoveEnd.Remove(this, &Invis::Appear);
    move->OnMoveStart.Remove(this, &Invis::Disappear);
  }
}

void Invis::AppearedOnStart() {
  // Starting at the drawn end makes the routine skip its slide, yet after the delay it still
  // raises the appearance events and sets the visible flags.
  _currentOffset = _maskOffset.x;
  WriteOffset();
  Appear();
}

void Invis::EndGameListen() {
  // Cutting the link first keeps later movement from dissolving the ghost again.
  Unfollow();
  Appear();
}

bool Invis::InsideWall() const {
  const CharacterController* cc = _character.Get();
  const float radius = cc ? cc->radius : 0.f;
  // Trigger volumes on the wall layers count too: a designer can mark a wall the ghost may drift into.
  return world().GetSystem<PhysicsWorld>().CheckSphere(transform().position(), radius, _wallMask,
                                                       QueryTriggers::Collide);
}

void Invis::Appear() {
  // Inside a wall no routine starts, so a dissolve already under way simply runs on to hidden.
  if (InsideWall()) return;
  StartRoutine(Appear(true));
}

void Invis::Disappear() {
  StopAllRoutines();
  // Stopped routines never reach their own decrements, so the counters are cleared by hand.
  waiting_ = appearing_ = disappearing_ = 0;
  StartRoutine(Appear(false));
}

void Invis::WriteOffset() {
  if (DissolveEffect* fx = _dissolveEffect.Get()) fx->SetFloat(DissolveEffect::kMaskOffset, _currentOffset);
}

Routine Invis::Appear(bool appear) {
  if (appear) {
    ++waiting_;
    co_await WaitForSeconds(_appearDelay);
    --waiting_;
    OnAppearStart();
    OnAppearStartFx.Invoke();
    isVisible_ = true;
    ++appearing_;
    while (_currentOffset > _maskOffset.x) {
      co_await EndOfFrame();
      // The frame's share of the duration, scaled to the span: with the defaults a 0.03 s frame
      // lowers the offset by 0.03 / 1.5 * 2 = 0.04.
      _currentOffset -= world().time().deltaTime / _appearDuration * _offset01koef;
      WriteOffset();
    }
    --appearing_;
    isVisibleFull_ = true;
    OnAppeared();
    OnAppearedFx.Invoke();
  } else {
    // The two flags part here: full visibility ends as the dissolve begins, plain visibility only
    // once it has finished.
    isVisibleFull_ = false;
    ++disappearing_;
    while (_currentOffset < _maskOffset.y) {
      co_await EndOfFrame();
      _currentOffset += world().time().deltaTime / _disappearDuration * _offset01koef;
      WriteOffset();
    }
    --disappearing_;
    OnDisappeared();
    isVisible_ = false;
  }
}

std::string Invis::ReportState() const {
  // Moving routines win over a pending materialisation: that is what the player sees.
  const char* state = disappearing_ > 0 ? "dissolving"
                      : appearing_ > 0  ? "materialising"
                      : waiting_ > 0
                          ? (_currentOffset <= _maskOffset.x ? "drawn, waiting" : "waiting to materialise")
                      : isVisibleFull_ ? "shown"
                      : isVisible_     ? "visible"
                                       : (_currentOffset >= _maskOffset.y ? "hidden" : "drawn, not visible");
  return std::string(state) + (isVisible_ ? " IsVisible" : "") + (isVisibleFull_ ? " IsVisibleFull" : "");
}

}  // namespace haunt

#pragma once
#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/core/HookList.h"
#include "engine/core/StateReport.h"
#include "engine/physics/LayerMask.h"
#include "game/framework/Singleton.h"

namespace haunt {

class CharacterController;
class DissolveEffect;
class PlayerMove;

// Decides whether the ghost can be seen: it dissolves while it moves and materialises a moment
// after it stops, unless it stopped inside a wall. Drives the dissolve shader's mask offset.
class Invis : public Singleton<Invis>, public StateReport {
  HAUNT_TYPE(Invis, Singleton<Invis>)
 public:
  Invis() { DontDestroyOnLoad = false; }  // it belongs to its level

  Ref<CharacterController> _character;
  LayerMask _wallMask;
  Ref<PlayerMove> _playerMove;
  Ref<DissolveEffect> _dissolveEffect;
  float _appearDelay = 0.5f;
  float _appearDuration = 1.5f;
  float _disappearDuration = 0.5f;
  glm::vec2 _maskOffset{-0.5f, 1.5f};
  HookList OnAppearedFx;
  HookList OnAppearStartFx;  // next to OnAppearStart: the materialising begins

  Event<> OnAppearStart;
  Event<> OnAppeared;
  Event<> OnDisappeared;

  bool IsVisible() const { return isVisible_; }
  bool IsVisibleFull() const { return isVisibleFull_; }
  float currentOffset() const { return _currentOffset; }

  void Initialize() override;
  std::string ReportState() const override;

 protected:
  void OnDestroy() override;

 private:
  void Appear();
  void Disappear();
  void AppearedOnStart();
  void EndGameListen();
  Routine Appear(bool appear);
  void WriteOffset();
  bool InsideWall() const;
  void Unfollow();

  bool isVisible_ = false;
  bool isVisibleFull_ = false;
  float _currentOffset = 0.f;
  float _offset01koef = 0.f;
  // What the running routines are doing, for the state report.
  int waiting_ = 0, appearing_ = 0, disappearing_ = 0;
  bool followsMoves_ = false, followsEnd_ = false;
};

}  // namespace haunt

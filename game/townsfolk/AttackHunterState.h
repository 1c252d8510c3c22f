#pragma once
#include "engine/core/Event.h"
#include "engine/core/World.h"

namespace haunt {

// The hunters' attack state. For now only its two static notifications exist, so the ghost can
// count lasers before hunters do: every OnLaserFire from a hunter is followed by exactly one
// OnLaserOff from the same hunter. Per world, like every static of the game.
class AttackHunterState {
 public:
  static Event<>& OnLaserFire() { return World::Current().Statics<Lasers>().fire; }
  static Event<>& OnLaserOff() { return World::Current().Statics<Lasers>().off; }

 private:
  struct Lasers {
    Event<> fire;
    Event<> off;
  };
};

}  // namespace haunt

#pragma once
#include "game/framework/Singleton.h"

namespace haunt {

// The marker by which every part of the game finds the ghost's root object.
class PlayerInstance : public Singleton<PlayerInstance> {
  HAUNT_TYPE(PlayerInstance, Singleton<PlayerInstance>)
 public:
  PlayerInstance() { DontDestroyOnLoad = false; }  // it belongs to its level
  void Initialize() override {}
  void Death() {}
};

}  // namespace haunt

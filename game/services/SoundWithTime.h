#pragma once
#include "GeneratedEnums.h"

namespace haunt {

// A queued sound effect and the real time it was requested at.
struct SoundWithTime {
  Sound sound = Sound::None;
  float time = 0;         // seconds of real (unscaled) time
  bool unscaled = false;  // never dropped as stale

  SoundWithTime() = default;
  SoundWithTime(Sound s, float t) : sound(s), time(t), unscaled(false) {}
  explicit SoundWithTime(Sound s) : sound(s), time(0), unscaled(true) {}
};

}  // namespace haunt

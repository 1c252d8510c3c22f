#pragma once
#include "engine/core/Component.h"
#include "game/services/SoundSystem.h"

namespace haunt {

// Puts on the menu or the play track when it starts (or when a hook calls Play): the kept
// project objects start the theme during loading, a menu screen asks for the calmer one.
class MusicFx : public Component {
  HAUNT_TYPE(MusicFx, Component)
 public:
  MusicMood mood = MusicMood::Play;
  bool playOnStart = true;

  void Play();

 protected:
  void OnStart() override {
    if (playOnStart) Play();
  }
};

}  // namespace haunt

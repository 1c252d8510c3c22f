#pragma once
#include "GeneratedEnums.h"
#include "engine/core/Component.h"

namespace haunt {

class AudioSource;

enum class SoundFxMode { Queued, Immediate, Combo, Loop };

// A sound for designers to wire into effect hooks: Play and Stop through the SoundSystem.
// Queued spaces it with the other effects; Immediate plays at once; Combo plays at once on the
// combo channel, a few semitones higher for each play of the same sound that follows the last
// within `comboWindow` real seconds (consecutive scares rise; plays of it in one frame are heard
// once); Loop loops the clip on an audio
// source of this object (added when missing) until Stop, or until this component goes off.
class SoundFx : public Component {
  HAUNT_TYPE(SoundFx, Component)
 public:
  Sound sound = Sound::None;
  SoundFxMode mode = SoundFxMode::Queued;
  int comboSemitones = 2;
  int comboMaxSemitones = 12;
  float comboWindow = 2.f;
  // Also plays after every UI button click (one of these in the kept project objects).
  bool everyButtonClick = false;

  void Play();
  void Stop();

 protected:
  void OnCreate() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override;

 private:
  AudioSource* LoopSource();
  bool listening_ = false;
};

}  // namespace haunt

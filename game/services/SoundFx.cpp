#include "game/services/SoundFx.h"

#include <algorithm>
#include <unordered_map>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/UiButton.h"
#include "game/services/SoundSystem.h"

namespace haunt {

HAUNT_ENUM(SoundFxMode, {{"Queued", 0}, {"Immediate", 1}, {"Combo", 2}, {"Loop", 3}});

HAUNT_REGISTER(SoundFx) {
  t.Field("sound", &SoundFx::sound);
  t.Field("mode", &SoundFx::mode);
  t.Field("comboSemitones", &SoundFx::comboSemitones);
  t.Field("comboMaxSemitones", &SoundFx::comboMaxSemitones);
  t.Field("comboWindow", &SoundFx::comboWindow);
  t.Field("everyButtonClick", &SoundFx::everyButtonClick);
  t.Method("Play", &SoundFx::Play);
  t.Method("Stop", &SoundFx::Stop);
}

namespace {

// The run of plays of each combo sound, shared by every SoundFx of the world: scares by
// different citizens make one rising run.
struct ComboRuns {
  struct Run {
    double last = -1e9;
    int count = 0;
    long frame = -1;  // the frame of the last play
  };
  std::unordered_map<Sound, Run> runs;
};

}  // namespace

void SoundFx::OnCreate() {
  if (!everyButtonClick) return;
  UiButton::OnAnyClick().Add(this, &SoundFx::Play);
  listening_ = true;
}

void SoundFx::OnDestroy() {
  if (listening_) UiButton::OnAnyClick().Remove(this, &SoundFx::Play);
}

AudioSource* SoundFx::LoopSource() {
  if (auto* s = GetComponent<AudioSource>()) return s;
  auto* s = gameObject().AddComponent<AudioSource>();
  s->playOnAwake = false;
  s->outputAudioMixerGroup = "FX";  // heard through the effects switch
  return s;
}

void SoundFx::Play() {
  SoundSystem* system = SoundSystem::Instance();
  if (!system || sound == Sound::None) return;
  switch (mode) {
    case SoundFxMode::Queued:
      system->PlaySound(sound);
      break;
    case SoundFxMode::Immediate:
      system->PlaySoundUnscaled(sound);
      break;
    case SoundFxMode::Combo: {
      auto& run = world().Statics<ComboRuns>().runs[sound];
      // The combo channel has one pitch: a second play in the same frame would add the same voice
      // again in step, twice as loud and clipped. Citizens frightened together are heard as one.
      const long frame = world().time().frameCount;
      if (run.frame == frame) break;
      run.frame = frame;
      const double now = world().time().realtimeSinceStartup;
      run.count = now - run.last <= comboWindow ? run.count + 1 : 0;
      run.last = now;
      system->PlayComboSequenceSound(sound, std::min(run.count * comboSemitones, comboMaxSemitones));
      break;
    }
    case SoundFxMode::Loop:
      if (isActiveAndEnabled())
        if (AudioSource* source = LoopSource(); !source->isPlaying()) system->PlayLoop(sound, *source);
      break;
  }
}

void SoundFx::Stop() {
  if (mode != SoundFxMode::Loop) return;
  SoundSystem* system = SoundSystem::Instance();
  AudioSource* source = GetComponent<AudioSource>();
  if (system && source) system->StopLoop(*source);
}

}  // namespace haunt

#pragma once
#include "GeneratedEnums.h"
#include "engine/audio/AudioSource.h"
#include "game/framework/PlinthSystem.h"
#include "game/services/SoundQueue.h"

namespace haunt {

class SoundSettings;

// Sound effects through a spacing queue, pitched combo effects, and music with
// fades. The player's two switches persist in the preference store and act
// through the mixers' exposed volumes.
class SoundSystem : public PlinthSystem<SoundSystem> {
  HAUNT_TYPE(SoundSystem, PlinthSystem<SoundSystem>)
 public:
  Ref<AudioSource> FXSource;
  Ref<AudioSource> ComboSequenceFxSource;
  Ref<AudioSource> musicSource;

  Task<void> InitializeAsync() override;

  bool SoundOn() const { return soundOn_; }
  void SetSoundOn(bool on);
  bool MusicOn() const { return musicOn_; }
  void SetMusicOn(bool on);

  // Queued: spaced by minFXLatency, dropped when older than maxFXLatency at its turn.
  void PlaySound(Sound sound);
  // At once, bypassing the queue.
  void PlaySoundUnscaled(Sound sound);
  // At once on the combo source, pitched up by `semitoneCount` semitones.
  void PlayComboSequenceSound(Sound type, int semitoneCount);

  void PlayMusic(Music music, bool loop);
  // `music` on the main source and `anotherMusic` on a second source of the same object.
  void PlayMusic(Music music, Music anotherMusic, bool loop, bool fadePrevious);
  void FadeOutMusic();
  void FadeOutMusic(Music music);
  void StopMusic();
  void StopMusic(AudioSource* source);
  void PauseMusic();
  void UnPauseMusic();

  Music playingMusic() const { return playingMusic_; }
  bool isFade() const { return isFade_; }
  const SoundQueue& queue() const { return queue_; }

 private:
  Routine QueueRoutine();
  Routine SingleTrack(Music music, bool loop);
  Routine TwoTracks(Music music, Music anotherMusic, bool loop, bool fadePrevious);
  Routine Fade(Ref<AudioSource> source, float time);
  void PlayNow(Sound sound, AudioSource* source);
  static const SoundSettings& Settings();

  SoundQueue queue_;
  bool soundOn_ = false;
  bool musicOn_ = false;
  Music playingMusic_ = Music::None;
  bool isFade_ = false;
};

}  // namespace haunt

#pragma once
#include <cstdint>
#include <string>

#include "GeneratedEnums.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/framework/PlinthSystem.h"
#include "game/services/SoundQueue.h"

namespace haunt {

class SoundSettings;

// What the system did with a clip, for the simulator's trace and for tests: every start, stop and
// fade of an effect ("fx") or a music track ("music"), named as in SoundSettings.
struct SoundReport {
  const char* op;    // "play", "stop", "fade"
  const char* kind;  // "fx", "music"
  std::string name;
};

// Which of SoundSettings' two tracks fits what is on screen.
enum class MusicMood { Menu, Play };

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

  // Raised for every clip the system starts, stops or fades.
  static Event<const SoundReport&>& OnReport() { return World::Current().Statics<Reports>().event; }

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
  // A looping effect on a source of the caller's (a laser's burn), heard until StopLoop.
  void PlayLoop(Sound sound, AudioSource& source);
  void StopLoop(AudioSource& source);

  void PlayMusic(Music music, bool loop);
  // `music` on the main source and `anotherMusic` on a second source of the same object.
  void PlayMusic(Music music, Music anotherMusic, bool loop, bool fadePrevious);
  void FadeOutMusic();
  void FadeOutMusic(Music music);
  void StopMusic();
  void StopMusic(AudioSource* source);
  void PauseMusic();
  void UnPauseMusic();
  // Switches to the menu or the play track named in SoundSettings, fading the other out first.
  void PlayMusicFor(MusicMood mood);

  Music playingMusic() const { return playingMusic_; }
  bool isFade() const { return isFade_; }
  const SoundQueue& queue() const { return queue_; }

 private:
  struct Reports {
    Event<const SoundReport&> event;
  };
  Routine QueueRoutine();
  Routine SingleTrack(Music music, bool loop);
  Routine TwoTracks(Music music, Music anotherMusic, bool loop, bool fadePrevious);
  Routine Fade(Ref<AudioSource> source, float time);
  void PlayNow(Sound sound, AudioSource* source);
  // Starts `music` on `source`; nothing plays when the music is unknown.
  void StartTrack(AudioSource& source, Music music, bool loop);
  // Stops a music source, reporting the track it was playing.
  void StopTrack(AudioSource& source);
  std::string TrackName(AudioSource& source);
  static const SoundSettings& Settings();

  SoundQueue queue_;
  // Picks among a sound's clips. Its own stream: what is heard must not move the game's dice.
  Random clipPick_;
  bool soundOn_ = false;
  bool musicOn_ = false;
  Music playingMusic_ = Music::None;
  bool isFade_ = false;
  uint64_t trackStarts_ = 0;  // music tracks started, so a fade knows its track from a restart
};

}  // namespace haunt

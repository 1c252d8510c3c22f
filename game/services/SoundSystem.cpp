/*
 * Plays sound effects and music through audio sources and reports what it starts, stops and fades.
 * Effects take two paths: PlaySound stamps a request into queue_, which QueueRoutine drains frame
 * by frame, while the unscaled and combo calls go straight to PlayNow. Music runs through
 * SingleTrack or TwoTracks, which record the request in playingMusic_, wait on Fade, then stop the
 * old track and start the new one. Fade uses isFade_ to admit one fade at a time and trackStarts_
 * to notice a track change. InitializeAsync must run first, since soundOn_ starts false.
 */
#include "game/services/SoundSystem.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "engine/storage/Prefs.h"
#include "game/services/AudioExtensions.h"
#include "game/services/SoundSettings.h"

namespace haunt {

namespace {

constexpr float kFadeWait = 0.04f;  // real seconds between two fade steps

// The mixer behind a source's output group; null when the source is absent.
AudioMixer* MixerOf(AudioSource* source) {
  if (!source) return nullptr;
  AudioMixerGroup* group = source->outputGroup();
  return group ? &group->audioMixer() : nullptr;
}

void SetMixerVolume(AudioSource* source, const char* parameter, bool on) {
  if (AudioMixer* mixer = MixerOf(source)) AudioExtensions::SetVolume(*mixer, parameter, on ? 1.f : 0.f);
}

}  // namespace

HAUNT_REGISTER(SoundSystem) {
  t.Field("FXSource", &SoundSystem::FXSource);
  t.Field("ComboSequenceFxSource", &SoundSystem::ComboSequenceFxSource);
  t.Field("musicSource", &SoundSystem::musicSource);
}

// Throws instead of returning null, so callers use the reference unchecked.
const SoundSettings& SoundSystem::Settings() {
  const SoundSettings* s = SoundSettings::Instance();
  if (!s) throw std::runtime_error("SoundSystem - SoundSettings asset is missing");
  return *s;
}

// Both switches are restored before the queue routine starts. A preference that was not stored
// counts as on, and the setters write the value straight back, so the defaults end up in the
// store.
Task<void> SoundSystem::InitializeAsync() {
  clipPick_.Seed(world().options().seed);
  PrefStore& store = world().GetSystem<Prefs>().store();
  SetMusicOn(store.GetInt("MusicOn", 1) == 1);
  SetSoundOn(store.GetInt("SoundOn", 1) == 1);
  StartRoutine(QueueRoutine());
  co_await PlinthSystem<SoundSystem>::InitializeAsync();
}

void SoundSystem::SetSoundOn(bool on) {
  soundOn_ = on;
  SetMixerVolume(FXSource.Get(), "VolumeFX", on);
  SetMixerVolume(ComboSequenceFxSource.Get(), "VolumeFX", on);
  world().GetSystem<Prefs>().store().SetInt("SoundOn", on ? 1 : 0);
}

void SoundSystem::SetMusicOn(bool on) {
  // Rewinds only when the switch really flips, in either direction. This has to compare against
  // the old musicOn_, so the assignment comes further down.
  if (on != musicOn_ && musicSource) musicSource->SetTime(0);
  SetMixerVolume(musicSource.Get(), "VolumeMusic", on);
  musicOn_ = on;
  world().GetSystem<Prefs>().store().SetInt("MusicOn", on ? 1 : 0);
}

void SoundSystem::PlaySound(Sound sound) {
  // The stamp uses the same real-time clock that QueueRoutine hands to Advance; a request's age is
  // only meaningful if both agree.
  if (soundOn_) queue_.Push(SoundWithTime(sound, static_cast<float>(world().time().realtimeSinceStartup)));
}

void SoundSystem::PlaySoundUnscaled(Sound sound) {
  if (soundOn_) PlayNow(sound, FXSource.Get());
}

void SoundSystem::PlayComboSequenceSound(Sound type, int semitoneCount) {
  if (!soundOn_) return;
  // One semitone is a factor of about 1.05946, the twelfth root of two: 0 leaves the pitch at 1, 3
  // gives about 1.19 and 12 about 2, an octave up.
  if (ComboSequenceFxSource)
    ComboSequenceFxSource->pitch = std::pow(1.05946f, static_cast<float>(semitoneCount));
  PlayNow(type, ComboSequenceFxSource.Get());
}

// Leaves before drawing from clipPick_ when the sound is unknown, has no clips or has no source,
// so such calls do not shift the later picks. The report goes out only once a clip has loaded.
void SoundSystem::PlayNow(Sound sound, AudioSource* source) {
  const SoundElement* element = Settings().GetSoundElement(sound);
  if (!element || element->clips.empty() || !source) return;
  const int pick = clipPick_.Range(0, static_cast<int>(element->clips.size()));
  if (AudioClip* clip = world().GetSystem<Audio>().LoadClip(element->clips[pick])) {
    source->PlayOneShot(clip, element->volume);
    OnReport().Invoke({"play", "fx", element->name});
  }
}

void SoundSystem::PlayLoop(Sound sound, AudioSource& source) {
  if (!soundOn_) return;
  const SoundElement* element = Settings().GetSoundElement(sound);
  if (!element || element->clips.empty()) return;
  const int pick = clipPick_.Range(0, static_cast<int>(element->clips.size()));
  AudioClip* clip = world().GetSystem<Audio>().LoadClip(element->clips[pick]);
  if (!clip) return;
  source.SetClip(clip);
  source.loop = true;
  source.volume = element->volume;
  source.Play();
  OnReport().Invoke({"play", "fx", element->name});
}

// The source holds a clip but not its sound, so the name is found by loading the listed paths and
// comparing pointers. The first match wins when several sounds share a clip; with no match the
// stop is reported under an empty name.
void SoundSystem::StopLoop(AudioSource& source) {
  if (!source.isPlaying()) return;
  std::string name;
  for (const SoundElement& e : Settings().sounds)
    for (const std::string& path : e.clips)
      if (name.empty() && source.clip() && world().GetSystem<Audio>().LoadClip(path) == source.clip())
        name = e.name;
  source.Stop();
  OnReport().Invoke({"stop", "fx", name});
}

Routine SoundSystem::QueueRoutine() {
  Ref<SoundSystem> self(this);
  // Ends once this system is destroyed or another instance has taken its place, so two routines do
  // not serve effects side by side.
  while (self && Instance() == this) {
    const SoundSettings& s = Settings();
    const Time& t = world().time();
    if (auto sound = queue_.Advance(t.unscaledDeltaTime, static_cast<float>(t.realtimeSinceStartup),
                                    s.minFXLatency, s.maxFXLatency))
      PlayNow(*sound, FXSource.Get());
    co_await NextFrame();
  }
}

void SoundSystem::PlayMusic(Music music, bool loop) {
  // playingMusic_ is the track last requested, so asking for the same one again neither restarts
  // nor fades it.
  if (music != playingMusic_) StartRoutine(SingleTrack(music, loop));
}

void SoundSystem::PlayMusic(Music music, Music anotherMusic, bool loop, bool fadePrevious) {
  if (music != anotherMusic && music != playingMusic_)
    StartRoutine(TwoTracks(music, anotherMusic, loop, fadePrevious));
}

// An unknown track leaves the source untouched. One whose clip fails to load leaves the source
// without a clip, and neither case counts as a start or is reported.
void SoundSystem::StartTrack(AudioSource& source, Music music, bool loop) {
  const MusicElement* element = Settings().GetMusicElement(music);
  if (!element) return;
  source.SetClip(world().GetSystem<Audio>().LoadClip(element->musicClip));
  source.loop = loop;
  if (!source.clip()) return;
  source.Play();
  ++trackStarts_;
  OnReport().Invoke({"play", "music", element->name});
}

std::string SoundSystem::TrackName(AudioSource& source) {
  if (source.clip())
    for (const MusicElement& e : Settings().music)
      if (world().GetSystem<Audio>().LoadClip(e.musicClip) == source.clip()) return e.name;
  return {};
}

void SoundSystem::StopTrack(AudioSource& source) {
  // Read before Stop, which would make it false. A source that was already silent is stopped
  // without a report.
  const bool heard = source.isPlaying();
  source.Stop();
  if (heard) OnReport().Invoke({"stop", "music", TrackName(source)});
}

void SoundSystem::PlayMusicFor(MusicMood mood) {
  const SoundSettings& s = Settings();
  const Music music = mood == MusicMood::Menu ? s.menuMusic : s.playMusic;
  // None in the settings means the mood has no track of its own, and the current music plays on.
  if (music != Music::None) PlayMusic(music, true);
}

// Example: A plays and B is requested, so playingMusic_ becomes B and A fades. If C is requested
// meanwhile, its own Fade returns at once because isFade_ is set, and C starts. When B's routine
// wakes it finds C in playingMusic_ and gives up.
Routine SoundSystem::SingleTrack(Music music, bool loop) {
  playingMusic_ = music;
  if (musicSource && musicSource->isPlaying())
    co_await StartRoutine(Fade(musicSource, Settings().musicFadeOutLength));
  // A later request, made while this one waited on a fade, has the last word.
  if (!musicSource || playingMusic_ != music) co_return;
  StopTrack(*musicSource);
  StartTrack(*musicSource, music, loop);
}

Routine SoundSystem::TwoTracks(Music music, Music anotherMusic, bool loop, bool fadePrevious) {
  playingMusic_ = music;
  if (!musicSource) co_return;
  Ref<AudioSource> second;
  {
    std::vector<AudioSource*> sources = musicSource->gameObject().GetComponents<AudioSource>();
    if (sources.size() > 1) {
      // The object's second source is reused when there is one, so repeated calls do not pile up
      // components. Only the Ref outlives this block, because raw pointers could dangle across the
      // wait below.
      second = sources[1];
    } else {
      second = musicSource->gameObject().AddComponent<AudioSource>();
      // A new source would play outside the music mixer, deaf to the music switch.
      second->outputAudioMixerGroup = musicSource->outputAudioMixerGroup;
    }
  }
  second->bypassEffects = musicSource->bypassEffects;
  second->bypassListenerEffects = musicSource->bypassListenerEffects;
  second->bypassReverbZones = musicSource->bypassReverbZones;
  second->playOnAwake = musicSource->playOnAwake;
  // Copied before the fade below starts lowering the main source's volume.
  second->volume = musicSource->volume;
  if (fadePrevious && musicSource->isPlaying())
    co_await StartRoutine(Fade(musicSource, Settings().musicFadeOutLength));
  if (!musicSource || playingMusic_ != music) co_return;
  StopTrack(*musicSource);
  StartTrack(*musicSource, music, loop);
  if (second) StartTrack(*second, anotherMusic, loop);
}

void SoundSystem::FadeOutMusic() {
  StartRoutine(Fade(musicSource, Settings().musicFadeOutLength));
}

void SoundSystem::FadeOutMusic(Music music) {
  Ref<AudioSource> target;
  if (musicSource)
    if (const MusicElement* element = Settings().GetMusicElement(music)) {
      AudioClip* clip = world().GetSystem<Audio>().LoadClip(element->musicClip);
      // Takes the first source on the object that holds this clip. The null test matters, since a
      // failed load would otherwise match a source with no clip; with no match, Fade gets an empty
      // Ref and does nothing.
      for (AudioSource* s : musicSource->gameObject().GetComponents<AudioSource>())
        if (clip && s->clip() == clip) {
          target = s;
          break;
        }
    }
  StartRoutine(Fade(target, Settings().musicFadeOutLength));
}

Routine SoundSystem::Fade(Ref<AudioSource> source, float time) {
  // One flag covers all sources. A caller awaiting a refused fade carries on immediately.
  if (isFade_ || !source) co_return;
  isFade_ = true;
  OnReport().Invoke({"fade", "music", TrackName(*source)});
  // The start volume is the main source's, whichever source fades.
  const float start = musicSource ? musicSource->volume : source->volume;
  const float end = start * Settings().minFadeVolumeMultiplier;
  // A length of zero or less (bad data) would never reach the end and hold isFade
  // for good, so such a fade takes a single step.
  const float step = time > 0 ? 1.f / time : 0.f;
  // A music change made while this fade runs goes ahead at once on the same source;
  // the fade belongs to the track that was playing (the same clip started again is a new
  // track) and must not silence or stop the new one.
  AudioClip* const faded = source->clip();
  const uint64_t starts = trackStarts_;
  auto same = [&] { return source && source->clip() == faded && trackStarts_ == starts; };
  float t = 0;
  do {
    t = time > 0 ? t + step * world().time().unscaledDeltaTime : 2.f;
    // With a start of 0.8 and a multiplier of 0.25 the end is 0.2, and halfway through the volume
    // is 0.5. The clamp holds the end value when a long frame carries t past 1.
    if (source) source->volume = start + (end - start) * std::clamp(t, 0.f, 1.f);
    co_await WaitForRealSeconds(kFadeWait);
  } while (t <= 1 && same());
  isFade_ = false;
  if (!source) co_return;
  // StartTrack does not set a volume, so without this the next track would play at the faded
  // level.
  source->volume = start;
  if (same()) StopTrack(*source);
}

void SoundSystem::StopMusic() {
  if (musicSource) StopTrack(*musicSource);
}

void SoundSystem::StopMusic(AudioSource* source) {
  if (source) StopTrack(*source);
}

void SoundSystem::PauseMusic() {
  if (musicSource) musicSource->Pause();
}

void SoundSystem::UnPauseMusic() {
  if (musicSource) musicSource->UnPause();
}

}  // namespace haunt

/*
 * Keeps the playback state of one main clip and a list of overlapping one-shots. Play and
 * PlayOneShot only record what should sound; the Audio system then calls Advance to move positions
 * and CollectVoices to read them out with their gain. Enabling registers the source with Audio,
 * and disabling stops everything and takes it off the list. One pause flag holds the main clip and
 * the one-shots together.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace haunt {

namespace {
// In double and with a sub-sample tolerance, so 3 x 0.1 s ends a 0.3 s clip.
double Length(const AudioClip& c) {
  return c.frequency() ? double(c.samples()) / c.frequency() : 0.0;
}
constexpr double kEndSlack = 1e-9;
}  // namespace

HAUNT_REGISTER(AudioSource) {
  t.Field("clip", &AudioSource::clipPath);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("mute", &AudioSource::mute);
  t.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
  t.Field("bypassEffects", &AudioSource::bypassEffects);
  t.Field("bypassListenerEffects", &AudioSource::bypassListenerEffects);
  t.Field("bypassReverbZones", &AudioSource::bypassReverbZones);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
  t.Method("Pause", &AudioSource::Pause);
  t.Method("UnPause", &AudioSource::UnPause);
}

AudioClip* AudioSource::clip() {
  // The path is noted even when loading fails, so a bad one is tried once and not on every call.
  // Advance and CollectVoices read clip_ directly, so a changed clipPath has no effect until
  // clip() runs, as it does in Play.
  if (clipPath != loadedPath_) {
    loadedPath_ = clipPath;
    clip_ = clipPath.empty() ? nullptr : world().GetSystem<Audio>().LoadClip(clipPath);
  }
  return clip_.Get();
}

void AudioSource::SetClip(AudioClip* c) {
  // Setting the same clip again leaves playback running, unless clipPath was edited since and has
  // to be brought back in line.
  if (c == clip_.Get() && (!c || clipPath == loadedPath_)) return;
  playing_ = false;
  paused_ = false;
  time_ = 0;
  clip_ = c;
  clipPath = c ? c->name() : std::string();
  // Marks the path as loaded, so clip() keeps this object and does not look for a file of that
  // name.
  loadedPath_ = clipPath;
}

float AudioSource::ClampedPitch() const {
  return std::isnan(pitch) ? 1.f : std::clamp(pitch, 0.f, 3.f);
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) {
    world().log().Warning("AudioSource on " + name() + ": cannot play while disabled");
    return;
  }
  AudioClip* c = clip();
  if (!c || c->samples() == 0) return;
  playing_ = true;
  paused_ = false;
  // Advance skips the frame a sound starts in, so its first voice is at position 0.
  startFrame_ = world().time().frameCount;
  time_ = 0;
  // A restart gets a new id, so a backend sees it as a new voice.
  voiceId_ = world().GetSystem<Audio>().NextVoiceId();
}

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  time_ = 0;
  oneShots_.clear();
}

void AudioSource::Pause() {
  // An idle source is not paused, or a later one-shot would be held back without anyone having
  // paused it.
  if (playing_ || !oneShots_.empty()) paused_ = true;
}

void AudioSource::UnPause() {
  paused_ = false;
}

void AudioSource::PlayOneShot(AudioClip* c, float volumeScale) {
  if (!c) {
    world().log().Warning("AudioSource on " + name() + ": PlayOneShot without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    world().log().Warning("AudioSource on " + name() + ": cannot play while disabled");
    return;
  }
  if (c->samples() == 0) return;
  // A negative or NaN scale becomes 0. There is no upper limit, so a one-shot can be louder than
  // the source.
  oneShots_.push_back({Ref<AudioClip>(c), std::max(0.f, volumeScale), 0.0,
                       world().GetSystem<Audio>().NextVoiceId(), world().time().frameCount});
}

bool AudioSource::isPlaying() const {
  return !paused_ && (playing_ || !oneShots_.empty());
}

void AudioSource::SetTime(float seconds) {
  // Without a loaded clip the length is 0, so any time given ends up as 0.
  const AudioClip* c = clip_.Get();
  const double len = c ? Length(*c) : 0.0;
  time_ = std::isnan(seconds) ? 0.0 : std::clamp(double(seconds), 0.0, len);
}

AudioMixerGroup* AudioSource::outputGroup() {
  AudioMixer& m = world().GetSystem<Audio>().mixer();
  if (AudioMixerGroup* g = m.FindGroup(outputAudioMixerGroup)) return g;
  // An unknown group name plays through the root.
  return m.master();
}

void AudioSource::OnEnable() {
  world().GetSystem<Audio>().Register(this);
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
  Stop();
  // FindSystem may give null, so disabling does not depend on the Audio system being there.
  if (auto* a = world().FindSystem<Audio>()) a->Unregister(this);
}

void AudioSource::Advance(double dt) {
  if (paused_) return;
  const long frame = world().time().frameCount;
  // One-shots share the source's current pitch, so changing it also affects those already
  // sounding. At pitch 0 positions stand still and the voices stay live.
  const double step = dt * ClampedPitch();
  if (playing_) {
    const AudioClip* c = clip_.Get();
    if (!c) {
      playing_ = false;
      time_ = 0;
    } else if (startFrame_ != frame) {
      time_ += step;
      const double len = Length(*c);
      if (time_ + kEndSlack >= len) {
        if (loop && len > 0) {
          // Keeps the overshoot: a 0.3 s loop that reaches 0.35 goes on from 0.05. A remainder
          // within the slack of the end counts as a full turn and becomes 0.
          time_ = std::fmod(time_, len);
          if (time_ + kEndSlack >= len) time_ = 0;
        } else {
          playing_ = false;
          time_ = 0;
        }
      }
    }
  }
  for (auto& s : oneShots_)
    if (s.startFrame != frame) s.position += step;
  std::erase_if(oneShots_,
                [](const OneShot& s) { return !s.clip || s.position + kEndSlack >= Length(*s.clip); });
}

void AudioSource::CollectVoices(std::vector<AudioVoice>& out) {
  if (paused_ || (!playing_ && oneShots_.empty())) return;
  const AudioMixerGroup* group = outputGroup();
  // A muted source still hands out voices, with gain 0, so they keep their ids and positions.
  // Volume 0.5 into a group gain of 0.1 gives 0.05, and a one-shot scale of 2 makes that 0.1.
  const float base = mute ? 0.f : std::clamp(volume, 0.f, 1.f) * (group ? group->gain() : 1.f);
  const std::string groupName = group ? group->name() : std::string();
  const float p = ClampedPitch();
  if (playing_)
    if (const AudioClip* c = clip_.Get())
      out.push_back({voiceId_, c, time_, p, base, loop, false, groupName});
  for (auto& s : oneShots_)
    out.push_back({s.id, s.clip.Get(), s.position, p, base * s.scale, false, true, groupName});
}

}  // namespace haunt

#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace haunt {

class AudioMixerGroup;
struct AudioVoice;

// Plays a clip (looping or not) and any number of overlapping one-shots.
// The play position advances with unscaled time x pitch; the Audio system
// moves it once per frame, starting with the frame after Play().
class AudioSource : public Component {
  HAUNT_TYPE(AudioSource, Component)
 public:
  std::string clipPath;  // resource path of the clip, e.g. "sounds/boo.wav"
  float volume = 1;      // 0..1
  float pitch = 1;       // 0..3
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  std::string outputAudioMixerGroup;  // group name; empty = the mixer's root
  bool bypassEffects = false;
  bool bypassListenerEffects = false;
  bool bypassReverbZones = false;

  // The clip named by clipPath (loaded through the Audio system), or the one given to SetClip.
  AudioClip* clip();
  // Changing the clip stops the main voice.
  void SetClip(AudioClip* c);

  void Play();
  void Stop();  // the main voice and every one-shot
  void Pause();
  void UnPause();
  void PlayOneShot(AudioClip* c, float volumeScale = 1.f);

  // True while the main clip or a one-shot is playing and not paused.
  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  // Play position of the main clip in seconds.
  float time() const { return float(time_); }
  void SetTime(float seconds);
  size_t oneShotCount() const { return oneShots_.size(); }
  // The group this source outputs to, in the world's mixer (the root when the name is unknown).
  AudioMixerGroup* outputGroup();

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Audio;
  struct OneShot {
    Ref<AudioClip> clip;
    float scale;
    double position;
    uint64_t id;
    long startFrame;
  };
  void Advance(double dt);
  void CollectVoices(std::vector<AudioVoice>& out);
  float ClampedPitch() const;

  Ref<AudioClip> clip_;
  std::string loadedPath_;
  double time_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  long startFrame_ = 0;  // a voice does not move in the frame it started in
  uint64_t voiceId_ = 0;
  std::vector<OneShot> oneShots_;
};

}  // namespace haunt

#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace haunt {

class AudioSource;

// The world's sound: clips cached by path, the mixer, and the per-frame mix.
// After the late-update hooks it moves every playing source on by the frame's
// unscaled time, ends clips that ran out, and hands the live voices to the backend.
class Audio : public WorldSystem {
 public:
  static constexpr const char* kMixerPath = "Settings/AudioMixer";

  explicit Audio(World& world);
  ~Audio() override;

  // A clip from a WAV file under the data root ("sounds/boo.wav"). Loaded once;
  // a missing or malformed file logs an error and gives null.
  AudioClip* LoadClip(const std::string& path);
  size_t cachedClips() const { return clips_.size(); }

  // Settings/AudioMixer when the data has one, else the built-in layout.
  AudioMixer& mixer();
  void SetMixer(std::unique_ptr<AudioMixer> m);

  AudioBackend& backend() { return *backend_; }
  void SetBackend(std::unique_ptr<AudioBackend> b);

  // The voices of the last mix.
  const std::vector<AudioVoice>& voices() const { return voices_; }
  uint64_t NextVoiceId() { return ++lastVoiceId_; }

  void LateUpdate() override;

 private:
  friend class AudioSource;
  void Register(AudioSource* s);
  void Unregister(AudioSource* s);

  std::unordered_map<std::string, std::unique_ptr<AudioClip>> clips_;
  std::unique_ptr<AudioMixer> ownMixer_;
  AudioMixer* mixer_ = nullptr;
  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;  // enabled ones, in enable order
  std::vector<AudioVoice> voices_;
  uint64_t lastVoiceId_ = 0;
};

}  // namespace haunt

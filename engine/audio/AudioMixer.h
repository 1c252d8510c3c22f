#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace haunt {

class AudioMixer;

// Silence floor: at or below this a group or parameter is treated as off.
constexpr float kMinDecibels = -80.f;
constexpr float kMaxDecibels = 20.f;
// 10^(dB/20); 0 at or below kMinDecibels.
float DecibelsToLinear(float dB);

struct AudioMixerGroupData {
  HAUNT_STRUCT(AudioMixerGroupData)
  std::string name;
  std::string parent;  // empty for the root
  float volume = 0;    // dB
};

// A named mixer parameter that drives one group's volume, in decibels.
struct ExposedParameterData {
  HAUNT_STRUCT(ExposedParameterData)
  std::string name;
  std::string group;
};

// One group of a mixer: sources output into it; its gain multiplies down from the root.
class AudioMixerGroup {
 public:
  AudioMixerGroup(AudioMixer& mixer, std::string name) : mixer_(mixer), name_(std::move(name)) {}
  AudioMixer& audioMixer() const { return mixer_; }
  const std::string& name() const { return name_; }
  const AudioMixerGroup* parent() const { return parent_; }
  float volume() const { return volume_; }  // dB
  // Linear gain of this group times every parent's.
  float gain() const;

 private:
  friend class AudioMixer;
  AudioMixer& mixer_;
  std::string name_;
  const AudioMixerGroup* parent_ = nullptr;
  float volume_ = 0;
};

// Mixer groups and exposed parameters, read from a data asset
// (Settings/AudioMixer); without one the built-in layout is used:
// Master <- FX, Master <- Music, "VolumeFX" -> FX, "VolumeMusic" -> Music.
class AudioMixer : public Asset {
  HAUNT_TYPE(AudioMixer, Asset)
 public:
  AudioMixer();
  ~AudioMixer() override;
  static std::unique_ptr<AudioMixer> CreateDefault();

  std::vector<AudioMixerGroupData> groups;
  std::vector<ExposedParameterData> exposedParameters;

  void OnLoaded() override { Build(); }
  // Rebuilds the live groups from the data fields; bad entries are logged and skipped.
  void Build();

  // Sets an exposed parameter (clamped to [-80, 20] dB); false when the mixer has no such parameter.
  bool SetFloat(const std::string& name, float dB);
  bool GetFloat(const std::string& name, float& dB) const;

  // The named group; an empty name gives the root.
  AudioMixerGroup* FindGroup(const std::string& name) const;
  AudioMixerGroup* master() const { return live_.empty() ? nullptr : live_.front().get(); }
  const std::vector<std::unique_ptr<AudioMixerGroup>>& liveGroups() const { return live_; }

 private:
  struct Param {
    std::string name;
    AudioMixerGroup* group;
  };
  const Param* FindParam(const std::string& name) const;
  std::vector<std::unique_ptr<AudioMixerGroup>> live_;
  std::vector<Param> params_;
};

}  // namespace haunt

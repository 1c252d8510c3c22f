#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

namespace haunt {

// Decoded PCM sound: interleaved float samples in [-1, 1]. Clips are read
// from RIFF/WAVE files (8-bit unsigned or 16-bit signed PCM, mono or stereo).
class AudioClip : public Object {
  HAUNT_TYPE(AudioClip, Object)
 public:
  AudioClip() = default;
  // A clip of `frames` frames filled from `samples` (interleaved); used by tests and generators.
  AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

  // Parses a WAV image. On failure returns null and says why in `error`.
  static std::unique_ptr<AudioClip> FromWav(const uint8_t* bytes, size_t size, std::string name,
                                            std::string* error);

  const std::string& name() const { return name_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  size_t samples() const { return channels_ ? data_.size() / size_t(channels_) : 0; }  // frames
  float length() const { return frequency_ ? float(double(samples()) / frequency_) : 0.f; }
  const std::vector<float>& data() const { return data_; }

 private:
  std::string name_;
  int frequency_ = 0;
  int channels_ = 0;
  std::vector<float> data_;
};

}  // namespace haunt

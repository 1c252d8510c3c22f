#pragma once
#include <string>

namespace haunt {

class AudioMixer;

// Linear 0..1 volumes on mixer parameters that are kept in decibels:
// 0 is -80 dB (silence), 1 is 0 dB, linear in decibels in between.
class AudioExtensions {
 public:
  static void SetVolume(AudioMixer& mixer, const std::string& exposedName, float value);
  // 0 when the mixer has no such parameter.
  static float GetVolume(const AudioMixer& mixer, const std::string& exposedName);
};

}  // namespace haunt

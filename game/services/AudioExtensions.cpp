/*
 * Converts between linear volumes and mixer decibels, clamping in both directions.
 */
#include "game/services/AudioExtensions.h"

#include <algorithm>

#include "engine/audio/AudioMixer.h"

namespace haunt {

void AudioExtensions::SetVolume(AudioMixer& mixer, const std::string& exposedName, float value) {
  // A value of 0.5 becomes -80 + 40 = -40 dB, which GetVolume turns back into 0.5.
  mixer.SetFloat(exposedName, -80.f + 80.f * std::clamp(value, 0.f, 1.f));
}

float AudioExtensions::GetVolume(const AudioMixer& mixer, const std::string& exposedName) {
  float dB = 0;
  if (!mixer.GetFloat(exposedName, dB)) return 0;
  return std::clamp((dB + 80.f) / 80.f, 0.f, 1.f);
}

}  // namespace haunt

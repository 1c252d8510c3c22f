#pragma once
#include <mutex>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace haunt {

// Mixes the engine's voices into an output buffer at the device's rate. The main
// thread hands over each frame's voice list; the device thread renders from it and
// keeps its own play cursors, so the sound stays smooth between frames. A voice's
// cursor jumps to the engine's position only when they drift apart (a seek).
class VoiceMixer {
 public:
  VoiceMixer(int rate, int channels) : rate_(rate), channels_(channels) {}

  // Main thread, once per frame. Voices missing from the list fall silent.
  void Update(const std::vector<AudioVoice>& voices);
  // Device thread: writes `frames` interleaved frames (overwrites `out`).
  void Render(float* out, int frames);

  int rate() const { return rate_; }
  int channels() const { return channels_; }

 private:
  struct Playing {
    AudioVoice voice;
    double cursor = 0;  // clip frames
    bool ended = false;
  };
  static constexpr double kResyncSeconds = 0.15;

  int rate_;
  int channels_;
  std::mutex mutex_;
  std::vector<Playing> playing_;
};

}  // namespace haunt

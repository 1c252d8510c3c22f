#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace haunt {

class AudioClip;

// One sound that should be heard this frame, as the Audio system decided it.
struct AudioVoice {
  uint64_t id = 0;  // stable for the voice's life, so a backend can follow it across frames
  const AudioClip* clip = nullptr;
  double position = 0;  // seconds into the clip
  float pitch = 1;
  float gain = 1;  // linear: source volume x one-shot scale x mixer groups; 0 when muted
  bool loop = false;
  bool oneShot = false;
  std::string group;  // output mixer group name
};

// Where the mix goes: a sound device on the desktop, nowhere in tests and the simulator.
// Mix() is called once per frame, on the main thread, with every live voice.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual void Mix(const std::vector<AudioVoice>& voices, float unscaledDelta) = 0;
};

// Keeps what it was given, so tests can see which voices play and how loud.
class SilentAudioBackend : public AudioBackend {
 public:
  void Mix(const std::vector<AudioVoice>& voices, float) override {
    last_ = voices;
    ++mixes_;
  }
  const std::vector<AudioVoice>& lastVoices() const { return last_; }
  long mixes() const { return mixes_; }

 private:
  std::vector<AudioVoice> last_;
  long mixes_ = 0;
};

}  // namespace haunt

// A WAV clip.
#include "engine/audio/AudioClip.h"

using namespace haunt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string why;
  // Only the decoding is exercised; the clip and the message are dropped.
  auto clip = AudioClip::FromWav(data, size, "fuzz.wav", &why);
  return 0;
}

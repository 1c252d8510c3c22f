#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace haunt {

class Logger;

// The sound device as an AudioBackend: SDL's audio callback renders the voices the
// engine reports each frame. Open() falls back to the silent backend (one log line)
// when no device opens, e.g. on a machine without sound.
class SdlAudioOutput {
 public:
  static std::unique_ptr<AudioBackend> Open(Logger& log);
};

}  // namespace haunt

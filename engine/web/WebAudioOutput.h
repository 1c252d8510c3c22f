#pragma once
#include <memory>

#include "engine/audio/AudioBackend.h"

namespace haunt {

class Logger;

// The browser's sound as an AudioBackend: a Web Audio node pulls the engine's voices through
// the same mixer as the desktop's. Browsers start sound only inside a user gesture, so the
// output stays silent until the page's first touch, click or key. Without Web Audio it logs
// one warning and returns the silent backend.
class WebAudioOutput {
 public:
  static std::unique_ptr<AudioBackend> Open(Logger& log);
};

}  // namespace haunt

/*
 * Plays the engine's voices through a Web Audio script node. Open creates a context in the page
 * and wraps its id in a backend; Mix hands the current voices to the mixer, and the browser
 * separately asks for blocks, which haunt_audio_render fills from that same mixer. The page keeps
 * raw pointers to the mixer and the buffer, so both must stay in place until the context is
 * closed.
 */
#include "engine/web/WebAudioOutput.h"

#include <emscripten.h>

#include "engine/log/Logger.h"
#include "engine/sdl/VoiceMixer.h"

namespace {

constexpr int kChannels = 2;
// Frames per callback; createScriptProcessor accepts only powers of two from 256 to 16384.
constexpr int kBlock = 1024;

// The page scripts stay as written (clang-format would split their arrows).
// clang-format off
// A suspended context in Module.hauntAudio[id]; 0 without Web Audio.
EM_JS(int, haunt_audio_open, (), {
  const Ctx = window.AudioContext || window.webkitAudioContext;
  if (!Ctx) return 0;
  try {
    const ctx = new Ctx();
    // Ids start at 1, which leaves 0 free to mean failure.
    Module.hauntAudio = Module.hauntAudio || {next: 1};
    const id = Module.hauntAudio.next++;
    Module.hauntAudio[id] = {ctx};
    return id;
  } catch (e) {
    return 0;
  }
});

EM_JS(int, haunt_audio_rate, (int id), { return Module.hauntAudio[id].ctx.sampleRate | 0; });

// A node that asks haunt_audio_render(mixer, buffer, frames) for interleaved stereo. The
// first gesture on the page resumes the context, as browsers require.
EM_JS(void, haunt_audio_start, (int id, void* mixer, float* buffer, int block), {
  const a = Module.hauntAudio[id];
  a.node = a.ctx.createScriptProcessor(block, 0, 2);
  a.node.onaudioprocess = (ev) => {
    const left = ev.outputBuffer.getChannelData(0), right = ev.outputBuffer.getChannelData(1);
    Module._haunt_audio_render(mixer, buffer, left.length);
    const pcm = HEAPF32.subarray(buffer >> 2, (buffer >> 2) + left.length * 2);
    for (let i = 0; i < left.length; ++i) {
      // Splits the interleaved pairs: frame 3 takes pcm[6] for the left and pcm[7] for the right.
      left[i] = pcm[2 * i];
      right[i] = pcm[2 * i + 1];
    }
  };
  a.node.connect(a.ctx.destination);
  a.gestures = [ "pointerdown", "pointerup", "touchend", "mousedown", "keydown" ];
  a.unlock = () => {
    a.ctx.resume().then(() => {
      for (const g of a.gestures) document.removeEventListener(g, a.unlock, true);
    });
  };
  for (const g of a.gestures) document.addEventListener(g, a.unlock, true);
});

EM_JS(void, haunt_audio_close, (int id), {
  const a = Module.hauntAudio[id];
  if (a.node) {
    // Removing a listener that unlock has already removed does nothing, so this works with or
    // without an earlier gesture.
    for (const g of a.gestures) document.removeEventListener(g, a.unlock, true);
    a.node.onaudioprocess = null;
    a.node.disconnect();
  }
  a.ctx.close();
  delete Module.hauntAudio[id];
});
// clang-format on

}  // namespace

// The page calls this by name, hence the C linkage and the keepalive; `out` needs room for two
// floats per frame.
extern "C" EMSCRIPTEN_KEEPALIVE void haunt_audio_render(void* mixer, float* out, int frames) {
  static_cast<haunt::VoiceMixer*>(mixer)->Render(out, frames);
}

namespace haunt {

namespace {

class WebAudioBackend : public AudioBackend {
 public:
  // Members are built before the body runs, so the mixer and the 2048-float buffer exist when the
  // node receives their addresses.
  explicit WebAudioBackend(int id)
      : id_(id), mixer_(haunt_audio_rate(id), kChannels), buffer_(size_t(kBlock) * kChannels) {
    haunt_audio_start(id_, &mixer_, buffer_.data(), kBlock);
  }
  // The body runs before the members are destroyed, so the callback is detached while the mixer
  // and buffer still exist.
  ~WebAudioBackend() override { haunt_audio_close(id_); }
  void Mix(const std::vector<AudioVoice>& voices, float) override { mixer_.Update(voices); }

 private:
  int id_;
  VoiceMixer mixer_;
  std::vector<float> buffer_;
};

}  // namespace

std::unique_ptr<AudioBackend> WebAudioOutput::Open(Logger& log) {
  if (const int id = haunt_audio_open()) return std::make_unique<WebAudioBackend>(id);
  log.Warning("audio: this browser has no Web Audio; playing silently");
  return std::make_unique<SilentAudioBackend>();
}

}  // namespace haunt

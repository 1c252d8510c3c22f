#include "engine/sdl/SdlAudioOutput.h"

#include <SDL.h>
#include <dlfcn.h>

#include "engine/log/Logger.h"
#include "engine/sdl/VoiceMixer.h"

namespace haunt {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

class SdlAudioBackend : public AudioBackend {
 public:
  SdlAudioBackend() : mixer_(kRate, kChannels) {}
  ~SdlAudioBackend() override {
    if (device_) {
      // Closing waits for the callback to return, so it never reads a clip after the world goes.
      SDL_CloseAudioDevice(device_);
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  // SDL converts from our fixed format (no allowed changes), so the mixer's rate is the device's.
  bool Open() {
    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (!device_) return false;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Mix(const std::vector<AudioVoice>& voices, float) override { mixer_.Update(voices); }

 private:
  static void Callback(void* self, Uint8* stream, int bytes) {
    auto* b = static_cast<SdlAudioBackend*>(self);
    b->mixer_.Render(reinterpret_cast<float*>(stream), bytes / int(sizeof(float) * kChannels));
  }

  SDL_AudioDeviceID device_ = 0;
  VoiceMixer mixer_;
};

// ALSA prints each failed step of a device search to stderr itself (eight lines on a machine
// without a sound card) before SDL can tell us; our one warning says it all. SDL loads the same
// library by name later, so a handler set here holds for its search too. The library stays
// loaded: unloading it would drop the handler.
void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  using SetHandler = int (*)(decltype(&DropAlsaMessage));
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
    set(&DropAlsaMessage);
}

}  // namespace

std::unique_ptr<AudioBackend> SdlAudioOutput::Open(Logger& log) {
  QuietAlsa();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    auto backend = std::make_unique<SdlAudioBackend>();
    if (backend->Open()) return backend;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  log.Warning(std::string("audio: no sound device (") + SDL_GetError() + "); playing silently");
  return std::make_unique<SilentAudioBackend>();
}

}  // namespace haunt

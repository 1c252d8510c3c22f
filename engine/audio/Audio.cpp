/*
 * Caches clips by path, holds the mixer and once per frame turns the registered sources into a
 * voice list for the backend. Sources join when enabled and leave when disabled. Clips, the
 * backend and a built-in or supplied mixer are owned here, while a mixer that comes from the asset
 * database is only pointed to.
 */
#include "engine/audio/Audio.h"

#include <algorithm>
#include <iterator>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/DataPath.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SafeRead.h"

namespace haunt {

namespace {
constexpr size_t kMaxClipBytes = size_t(64) << 20;  // a few minutes of CD-quality stereo
}  // namespace

Audio::Audio(World& world) : WorldSystem(world), backend_(std::make_unique<SilentAudioBackend>()) {}
Audio::~Audio() = default;

AudioClip* Audio::LoadClip(const std::string& path) {
  // Only successful loads are cached, so a path that failed is read and logged again on the next
  // call.
  if (auto it = clips_.find(path); it != clips_.end()) return it->second.get();
  Logger& log = world().log();
  if (!data_path::IsValid(path)) {
    log.Error("AudioClip: path refused (must stay inside the data root): \"" + path + "\"");
    return nullptr;
  }
  std::string file = world().options().dataRoot;
  if (!file.empty() && file.back() != '/') file += '/';
  file += path;
  std::string bytes, why;
  switch (safe_read::ReadFile(file, bytes, why, world().options().dataRoot, kMaxClipBytes)) {
    case safe_read::FileResult::Missing:
      log.Error("AudioClip: cannot open " + file);
      return nullptr;
    case safe_read::FileResult::Refused:
      log.Error("AudioClip: " + file + ": " + why);
      return nullptr;
    case safe_read::FileResult::Ok:
      break;
  }
  auto clip = AudioClip::FromWav(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, &why);
  if (!clip) {
    log.Error("AudioClip: " + file + ": " + why);
    return nullptr;
  }
  // The clip lives on the heap, so this pointer stays good when the map grows.
  AudioClip* raw = clip.get();
  clips_[path] = std::move(clip);
  return raw;
}

AudioMixer& Audio::mixer() {
  // Looked up on first use and then kept until SetMixer replaces it.
  if (!mixer_) {
    mixer_ = world().GetSystem<AssetDatabase>().Load<AudioMixer>(kMixerPath);
    if (!mixer_) {
      world().log().Warning(std::string("Audio: no usable ") + kMixerPath + "; using the built-in mixer");
      ownMixer_ = AudioMixer::CreateDefault();
      mixer_ = ownMixer_.get();
    }
  }
  return *mixer_;
}

void Audio::SetMixer(std::unique_ptr<AudioMixer> m) {
  ownMixer_ = std::move(m);
  // Passing null clears both pointers, so the next mixer() call looks up the asset again.
  mixer_ = ownMixer_.get();
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> b) {
  // Null falls back to the silent backend, because backend() and LateUpdate dereference it
  // unchecked.
  backend_ = b ? std::move(b) : std::make_unique<SilentAudioBackend>();
}

void Audio::Register(AudioSource* s) {
  if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void Audio::Unregister(AudioSource* s) {
  sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void Audio::LateUpdate() {
  const double dt = world().time().unscaledDeltaTime;
  voices_.clear();
  // Advancing runs no user code, so the list cannot change under the loop.
  for (AudioSource* s : sources_) {
    // Advance comes first, so a sound that ran out this frame is not collected.
    s->Advance(dt);
    s->CollectVoices(voices_);
  }
  backend_->Mix(voices_, float(dt));
}

}  // namespace haunt

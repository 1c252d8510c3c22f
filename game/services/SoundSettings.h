#pragma once
#include <string>
#include <vector>

#include "GeneratedEnums.h"
#include "game/framework/PlinthSystemSettings.h"

namespace haunt {

// A sound effect: one of its clips, picked at random, plays per request.
struct SoundElement {
  HAUNT_STRUCT(SoundElement)
  std::string name;                // also the member name in Sound
  std::vector<std::string> clips;  // clip paths under the data root
  float volume = 1.0f;             // one-shot volume scale
};

struct MusicElement {
  HAUNT_STRUCT(MusicElement)
  std::string name;  // also the member name in Music
  std::string musicClip;
};

class SoundSettings : public PlinthSystemSettings<SoundSettings> {
  HAUNT_TYPE(SoundSettings, PlinthSystemSettings<SoundSettings>)
 public:
  float minFXLatency = 0.1f;  // real seconds between two queued effects
  float maxFXLatency = 0.5f;  // a queued effect older than this at its turn is dropped
  float musicFadeOutLength = 1.5f;
  float minFadeVolumeMultiplier = 0.2f;  // a fade ends at this fraction of the start volume
  std::vector<SoundElement> sounds;
  std::vector<MusicElement> music;
  // The tracks for menus and for play (SoundSystem::PlayMusicFor); None plays nothing.
  Music menuMusic = Music::None;
  Music playMusic = Music::None;

  // The first element whose name hashes to the identifier; logs an error and returns null when none does.
  const SoundElement* GetSoundElement(Sound soundType) const;
  const MusicElement* GetMusicElement(Music musicType) const;

 protected:
  bool ValidateAll() const override;
};

}  // namespace haunt

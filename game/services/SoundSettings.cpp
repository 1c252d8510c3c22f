/*
 * Binds the sound and music lists to data and resolves a generated identifier to its entry by
 * hashing entry names. Renaming an entry therefore breaks lookups until the enumeration carries
 * the new name's hash.
 */
#include "game/services/SoundSettings.h"

#include "game/framework/DebugSystem.h"
#include "game/services/EnumText.h"

namespace haunt {

HAUNT_REGISTER(SoundElement) {
  t.Field("name", &SoundElement::name);
  t.Field("clips", &SoundElement::clips);
  t.Field("volume", &SoundElement::volume);
}

HAUNT_REGISTER(MusicElement) {
  t.Field("name", &MusicElement::name);
  t.Field("musicClip", &MusicElement::musicClip);
}

HAUNT_REGISTER(SoundSettings) {
  t.Field("minFXLatency", &SoundSettings::minFXLatency);
  t.Field("maxFXLatency", &SoundSettings::maxFXLatency);
  t.Field("musicFadeOutLength", &SoundSettings::musicFadeOutLength);
  t.Field("minFadeVolumeMultiplier", &SoundSettings::minFadeVolumeMultiplier);
  t.Field("sounds", &SoundSettings::sounds);
  t.Field("music", &SoundSettings::music);
  t.Field("menuMusic", &SoundSettings::menuMusic);
  t.Field("playMusic", &SoundSettings::playMusic);
}

// The result points into `sounds`, so it must not be kept across changes to that vector.
const SoundElement* SoundSettings::GetSoundElement(Sound soundType) const {
  auto* found = FindByNameHash(sounds, soundType, [](const SoundElement& e) { return e.name; });
  if (!found) DebugSystem::LogError("SoundSettings - Не найден звук типа " + EnumText(soundType) + "!");
  return found;
}

const MusicElement* SoundSettings::GetMusicElement(Music musicType) const {
  auto* found = FindByNameHash(music, musicType, [](const MusicElement& e) { return e.name; });
  // An identifier outside the enumeration is logged as its number.
  if (!found) DebugSystem::LogError("SoundSettings - Не найдена музыка типа " + EnumText(musicType) + "!");
  return found;
}

bool SoundSettings::ValidateAll() const {
  auto name = [](const auto& e) { return e.name; };
  // Evaluation stops at the first failed check; while `valueChanged` is false, no list is examined
  // and the result is false.
  return valueChanged && ValidateStringsBase(sounds, name) && ValidateDuplicateBase(sounds, name) &&
         ValidateStringsBase(music, name) && ValidateDuplicateBase(music, name);
}

}  // namespace haunt

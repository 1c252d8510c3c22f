/*
 * Lets data set the mood and hooks call Play, which does nothing while no SoundSystem instance
 * exists.
 */
#include "game/services/MusicFx.h"

namespace haunt {

HAUNT_ENUM(MusicMood, {{"Menu", 0}, {"Play", 1}});

HAUNT_REGISTER(MusicFx) {
  t.Field("mood", &MusicFx::mood);
  t.Field("playOnStart", &MusicFx::playOnStart);
  t.Method("Play", &MusicFx::Play);
}

void MusicFx::Play() {
  if (SoundSystem* system = SoundSystem::Instance()) system->PlayMusicFor(mood);
}

}  // namespace haunt

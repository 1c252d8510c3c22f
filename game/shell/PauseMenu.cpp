/*
 * Stops and restarts game time around a menu, and passes its two switches on to the sound
 * settings. Pause saves the time scale and holds the looping effects; Resume and OnDestroy both
 * undo that, guarded by paused_. Victory or defeat sets over_, which blocks later pauses.
 */
#include "game/shell/PauseMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/UiToggle.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/services/SoundSystem.h"

namespace haunt {

HAUNT_REGISTER(PauseMenu) {
  t.Field("menu", &PauseMenu::menu);
  t.Field("soundToggle", &PauseMenu::soundToggle);
  t.Field("musicToggle", &PauseMenu::musicToggle);
  t.Method("Pause", &PauseMenu::Pause);
  t.Method("Resume", &PauseMenu::Resume);
}

namespace {
// These must match the keys SoundSystem stores under, since either side may write them.
constexpr const char* kSoundKey = "SoundOn";
constexpr const char* kMusicKey = "MusicOn";
}  // namespace

void PauseMenu::OnCreate() {
  if (UiToggle* t = soundToggle.Get()) t->onValueChanged.Add(this, &PauseMenu::SetSound);
  if (UiToggle* t = musicToggle.Get()) t->onValueChanged.Add(this, &PauseMenu::SetMusic);
  if (GlobalEventsSystem::Exists()) {
    GlobalEventsSystem::Subscribe(GlobalEventType::Victory, this, &PauseMenu::LevelOver);
    GlobalEventsSystem::Subscribe(GlobalEventType::Defeat, this, &PauseMenu::LevelOver);
    subscribed_ = true;
  }
}

void PauseMenu::OnDestroy() {
  if (UiToggle* t = soundToggle.Get()) t->onValueChanged.Remove(this, &PauseMenu::SetSound);
  if (UiToggle* t = musicToggle.Get()) t->onValueChanged.Remove(this, &PauseMenu::SetMusic);
  // Destroyed while paused: the time scale belongs to the world, which would otherwise stay frozen
  // after this menu is gone.
  if (paused_) {
    world().time().timeScale = scaleBefore_;
    ReleaseLoops();
  }
  if (!subscribed_ || !GlobalEventsSystem::Exists()) return;
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Victory, this, &PauseMenu::LevelOver);
  GlobalEventsSystem::Unsubscribe(GlobalEventType::Defeat, this, &PauseMenu::LevelOver);
}

void PauseMenu::Pause() {
  // A second Pause would save the stopped scale of 0, and Resume would then leave time standing
  // still.
  if (paused_ || over_) return;
  paused_ = true;
  scaleBefore_ = world().time().timeScale;
  world().time().timeScale = 0.f;
  HoldLoops();
  PrefStore& store = Prefs::Store();
  // Set without notifying, so opening the menu does not run SetSound or SetMusic as if the player
  // had tapped.
  if (UiToggle* t = soundToggle.Get()) t->SetIsOnWithoutNotify(store.GetInt(kSoundKey, 1) == 1);
  if (UiToggle* t = musicToggle.Get()) t->SetIsOnWithoutNotify(store.GetInt(kMusicKey, 1) == 1);
  if (GameObject* m = menu.Get()) m->SetActive(true);
}

void PauseMenu::Resume() {
  if (!paused_) return;
  paused_ = false;
  world().time().timeScale = scaleBefore_;
  ReleaseLoops();
  if (GameObject* m = menu.Get()) m->SetActive(false);
}

// Audio runs on real time, so a loop would go on sounding over the menu while its cause stands still.
void PauseMenu::HoldLoops() {
  for (AudioSource* s : world().FindObjectsOfType<AudioSource>())
    if (s->loop && s->isPlaying() && s->outputAudioMixerGroup == "FX") {
      s->Pause();
      held_.emplace_back(s);
    }
}

void PauseMenu::ReleaseLoops() {
  // A held source may have been destroyed during the pause, hence the Ref check.
  for (Ref<AudioSource>& s : held_)
    if (AudioSource* a = s.Get()) a->UnPause();
  held_.clear();
}

void PauseMenu::SetSound(bool on) {
  if (SoundSystem* s = SoundSystem::Instance())
    s->SetSoundOn(on);  // it mutes and stores the switch
  else
    Prefs::Store().SetInt(kSoundKey, on ? 1 : 0);
}

void PauseMenu::SetMusic(bool on) {
  if (SoundSystem* s = SoundSystem::Instance())
    s->SetMusicOn(on);
  else
    Prefs::Store().SetInt(kMusicKey, on ? 1 : 0);
}

}  // namespace haunt

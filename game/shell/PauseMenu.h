#pragma once
#include <vector>

#include "engine/core/Component.h"

namespace haunt {

class AudioSource;
class GameObject;
class UiToggle;

// The in-level pause: Pause stops game time and shows `menu`; Resume hides it and lets time run
// again. Looping effects (a hunter's laser) hold still with the game; the music and the buttons'
// taps play on. Its two switches write "SoundOn" and "MusicOn" (through the sound system when it
// runs). A level that has ended cannot be paused.
class PauseMenu : public Component {
  HAUNT_TYPE(PauseMenu, Component)
 public:
  Ref<GameObject> menu;
  Ref<UiToggle> soundToggle;
  Ref<UiToggle> musicToggle;

  void Pause();
  void Resume();
  bool paused() const { return paused_; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  void LevelOver() { over_ = true; }
  void SetSound(bool on);
  void SetMusic(bool on);
  void HoldLoops();
  void ReleaseLoops();

  bool paused_ = false;
  bool over_ = false;
  bool subscribed_ = false;
  float scaleBefore_ = 1.f;
  std::vector<Ref<AudioSource>> held_;  // the looping effects this pause holds
};

}  // namespace haunt

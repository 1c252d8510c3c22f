#pragma once
#include <string>

#include "engine/core/Component.h"

namespace haunt {

class GameObject;
class ScreenFade;

// The shell's moves between screens, wired to buttons in scene data. Every move that leaves the
// scene fades out first (through `fade`, when set), sets normal speed and loads the next scene.
class ShellActions : public Component {
  HAUNT_TYPE(ShellActions, Component)
 public:
  Ref<ScreenFade> fade;
  // On the title scene: the two panels, so a return from a level can open at the level select.
  Ref<GameObject> titlePanel;
  Ref<GameObject> levelSelectPanel;

  // The stored (current) level.
  void Play();
  // Any level: the current one plays, a completed one is replayed (the stored index stays), a
  // locked one cannot be entered (false, nothing happens).
  bool PlayLevel(int index);
  // The same level again (a replay stays a replay).
  void Retry();
  // After a victory: the stored level (already moved on), or during a replay the next level.
  void Next();
  // Back to the title scene at its level select.
  void OpenLevelSelect();
  void ShowLevelSelect();
  void ShowTitle();

  bool leaving() const { return leaving_; }

 protected:
  void OnStart() override;

 private:
  void GoTo(const std::string& scene);
  bool leaving_ = false;
};

}  // namespace haunt

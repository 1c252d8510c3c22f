/*
 * Carries out the shell's button actions: choosing what to play, moving between scenes and
 * swapping the title and level select panels. Level choices go into LevelSession first, then GoTo
 * loads the scene, through the fade when there is one. leaving_ lets one departure through per
 * component.
 */
#include "game/shell/ShellActions.h"

#include "engine/assets/SceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/level/LevelSession.h"
#include "game/shell/GameShell.h"
#include "game/shell/ScreenFade.h"
#include "game/shell/ShellSettings.h"

namespace haunt {

HAUNT_REGISTER(ShellActions) {
  t.Field("fade", &ShellActions::fade);
  t.Field("titlePanel", &ShellActions::titlePanel);
  t.Field("levelSelectPanel", &ShellActions::levelSelectPanel);
  t.Method("Play", &ShellActions::Play);
  t.Method("Retry", &ShellActions::Retry);
  t.Method("Next", &ShellActions::Next);
  t.Method("OpenLevelSelect", &ShellActions::OpenLevelSelect);
  t.Method("ShowLevelSelect", &ShellActions::ShowLevelSelect);
  t.Method("ShowTitle", &ShellActions::ShowTitle);
}

namespace {
// The fallback name serves when the settings asset is absent.
std::string SceneOf(std::string ShellSettings::*which, const char* fallback) {
  const ShellSettings* s = ShellSettings::Instance();
  return s ? s->*which : fallback;
}
}  // namespace

void ShellActions::OnStart() {
  // The request is cleared only where a panel can answer it, and once cleared the next title scene
  // opens normally.
  if (!Shell().openLevelSelect || !levelSelectPanel) return;
  Shell().openLevelSelect = false;
  ShowLevelSelect();
}

void ShellActions::Play() {
  LevelSession::EndReplay();
  PlayLevel(LevelSession::PlayedIndex());
}

bool ShellActions::PlayLevel(int index) {
  // Checked before the session is touched, so a tap during the fade cannot change which level is
  // about to load.
  if (leaving_) return false;
  switch (LevelSession::StateOf(index)) {
    case LevelSession::State::Locked:
      return false;
    case LevelSession::State::Current:
      LevelSession::EndReplay();
      break;
    case LevelSession::State::Completed:
      LevelSession::StartReplay(index);
      break;
  }
  GoTo(SceneOf(&ShellSettings::gameScene, "Game"));
  return true;
}

// Leaves the session alone, so a replay is retried as a replay.
void ShellActions::Retry() {
  GoTo(SceneOf(&ShellSettings::gameScene, "Game"));
}

void ShellActions::Next() {
  if (LevelSession::Replaying()) {
    // Replays go on through the completed levels and end at the stored one.
    const int next = LevelSession::PlayedIndex() + 1;
    // From a replay of index 2 this tries index 3; if that is refused, the replay ends.
    if (!LevelSession::StartReplay(next)) LevelSession::EndReplay();
  }
  GoTo(SceneOf(&ShellSettings::gameScene, "Game"));
}

void ShellActions::OpenLevelSelect() {
  Shell().openLevelSelect = true;
  GoTo(SceneOf(&ShellSettings::titleScene, "Title"));
}

void ShellActions::ShowLevelSelect() {
  if (GameObject* t = titlePanel.Get()) t->SetActive(false);
  if (GameObject* l = levelSelectPanel.Get()) l->SetActive(true);
}

void ShellActions::ShowTitle() {
  if (GameObject* l = levelSelectPanel.Get()) l->SetActive(false);
  if (GameObject* t = titlePanel.Get()) t->SetActive(true);
}

void ShellActions::GoTo(const std::string& scene) {
  if (leaving_) return;
  leaving_ = true;
  // Runs after the fade, so it copies the scene name and looks the world up then, without relying
  // on this component.
  auto load = [scene] {
    World& world = World::Current();
    world.time().timeScale = 1.f;  // a paused game leaves at normal speed
    world.GetSystem<SceneManager>().LoadScene(scene, LoadSceneMode::Single);
  };
  if (ScreenFade* f = fade.Get())
    f->FadeOutThen(load);
  else
    load();
}

}  // namespace haunt

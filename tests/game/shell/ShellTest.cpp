/*
 * Plays the game from its loading scene by pressing named buttons, raising game events and pushing
 * touches, then checks the scene, the level, the visible objects and the stored preferences. SetUp
 * copies the data into a private folder, and Run builds a world over it, so calling Run again acts
 * as a restart that keeps the saved progress. Click, Raise and the time helpers move the game on,
 * while Object and Shown look through the scenes by object name. Stored level indexes count from 0
 * but level names from 1, so index 2 means Level3.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/storage/Prefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiToggle.h"
#include "game/design_panel/GameDesignPanel.h"
#include "game/design_panel/GameDesignPanelOpener.h"
#include "game/level/CoinsEarned.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelSession.h"
#include "game/level/LevelsList.h"
#include "game/services/GlobalEventsSystem.h"
#include "game/services/SoundSystem.h"
#include "game/shell/GameShell.h"

namespace haunt {
namespace {

// The shipped data with its preference store on disk, so a second world over the same folder
// is the game run again.
struct ShellTest : ::testing::Test {
  std::filesystem::path root;
  std::unique_ptr<World> world;
  // Collects the errors of every Run in a test without being cleared, so a later Run also fails on
  // an error left by an earlier one.
  std::vector<std::string> errors;
  int levelStarts = 0;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test name keep tests running in parallel out of each other's folders.
    root = std::filesystem::temp_directory_path() /
           ("haunt-shell-" + std::to_string(::getpid()) + "-" + std::string(info->name()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "saves");
    // A copy rather than the source folder itself, because a test may rewrite the data, as the
    // long level list does.
    std::filesystem::copy(std::string(HAUNT_SOURCE_DIR) + "/data", root / "data",
                          std::filesystem::copy_options::recursive);
  }
  void TearDown() override {
    // The world goes before the folder, since it holds the preference database inside it.
    world.reset();
    std::filesystem::remove_all(root);
  }

  // Starts the game: through the title with `shell`, else straight into the stored level.
  void Run(bool shell, int storedIndex = -1, bool design = false) {
    // Destroyed before the new world is built; assigning over it would leave two worlds on the
    // same preference file for a moment.
    world.reset();
    WorldOptions o;
    o.dataRoot = (root / "data").string();
    o.dataFolder = (root / "saves").string();
    o.prefsPath = (root / "saves" / "prefs.sqlite3").string();
    world = std::make_unique<World>(o);
    world->log().AddSink([this](LogLevel l, std::string_view m) {
      if (l == LogLevel::Error) errors.emplace_back(m);
    });
    world->GetSystem<Input>().SetScreenSize(1080, 1920);
    // Has to precede the loading scene, which picks the level from this index. The default of -1
    // leaves the stored value alone, as a real restart would.
    if (storedIndex >= 0) Prefs::Store().SetInt(LevelsList::kIndexKey, storedIndex);
    std::string error;
    if (shell) {
      // Enabled before the first scene loads, so that startup goes to the title instead of
      // straight into a level.
      ASSERT_TRUE(EnableShell(*world, error)) << error;
    }
    DesignModeOf(*world).on = design;
    LevelLoader::onLevelStart().Add(this, [this] { ++levelStarts; });
    ASSERT_TRUE(world->GetSystem<SceneManager>().LoadScene("Loading"));
    Seconds(1.5);
    ASSERT_TRUE(errors.empty()) << errors[0];
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world->Step(1.0 / 60.0);
  }
  // Adding a half rounds to the nearest frame, so a product just under a whole number does not
  // lose one: 0.2 s is 12 frames.
  void Seconds(double s) { Frames(int(s * 60 + 0.5)); }

  std::string Scene() const { return world->activeScene() ? world->activeScene()->name() : ""; }
  int Stored() const { return Prefs::Store().GetInt(LevelsList::kIndexKey, 0); }
  // The level the loader built ("Level3"), empty without one.
  std::string Level() const {
    auto loaders = world->FindObjectsOfType<LevelLoader>();
    // Anything but exactly one loader gives an empty name, so a leftover second level makes a
    // comparison fail instead of passing by luck.
    return loaders.size() == 1 && loaders[0]->level() ? loaders[0]->level()->name() : "";
  }
  static GameObject* Under(GameObject& go, const std::string& name) {
    // Depth first, the object itself before its children, and inactive objects count too. The
    // first match wins, so a name used twice yields the earlier one.
    if (go.name() == name) return &go;
    for (auto* child : go.transform().children())
      if (GameObject* found = Under(child->gameObject(), name)) return found;
    return nullptr;
  }
  GameObject* Object(const std::string& name) const {
    // Qualified because the Scene() method above hides the type of the same name inside this
    // struct.
    for (haunt::Scene* scene : world->scenes())
      for (GameObject* root : scene->RootObjects())
        if (GameObject* found = Under(*root, name)) return found;
    return nullptr;
  }
  bool Shown(const std::string& name) const {
    GameObject* go = Object(name);
    return go && go->activeInHierarchy();
  }
  // Presses the one button on screen of that object name as a finger would, then lets the shell's
  // fade and load run.
  void Click(const std::string& name) {
    UiButton* found = nullptr;
    for (auto* b : world->FindObjectsOfType<UiButton>())
      if (b->gameObject().name() == name && b->gameObject().activeInHierarchy()) {
        // Inactive buttons are skipped because several screens reuse a name, such as LevelsButton
        // on the title and on the defeat screen. A failed assertion leaves only Click, and the
        // test itself goes on.
        ASSERT_EQ(found, nullptr) << "two buttons named " << name << " on screen";
        found = b;
      }
    ASSERT_NE(found, nullptr) << "no button " << name << " on screen (scene " << Scene() << ")";
    found->Click();
    Seconds(0.6);
  }
  void Raise(GlobalEventType e) { GlobalEventsSystem::Invoke(e); }
};

TEST_F(ShellTest, TitleLevelSelectLevelPauseRestartAndBackToTheLevelSelect) {
  // Index 2 makes Level3 the current level, with Level1 and Level2 completed and Level4 locked.
  Run(true, 2);
  EXPECT_EQ(Scene(), "Title");
  EXPECT_EQ(levelStarts, 0) << "the title starts no level (and reports none)";
  Click("LevelsButton");
  EXPECT_TRUE(Shown("LevelSelectPanel"));
  for (const char* b : {"Level1", "Level2", "Level3", "Level4"}) EXPECT_TRUE(Shown(b)) << b;

  Click("Level3");
  EXPECT_EQ(Scene(), "Game");
  EXPECT_EQ(Level(), "Level3");
  EXPECT_EQ(levelStarts, 1);
  ASSERT_NE(Object("LevelCard"), nullptr);
  EXPECT_TRUE(Shown("LevelCard"));
  EXPECT_EQ(Object("LevelCard")->GetComponentInChildren<UiText>()->text, "Level 3 \u2014 The First Hunter");
  Seconds(2);
  EXPECT_FALSE(Shown("LevelCard")) << "the card fades away as play begins";

  Click("PauseButton");
  EXPECT_TRUE(Shown("PauseMenu"));
  // Click has already run 0.6 s, so the pause is in force when the time is read and the comparison
  // can be exact.
  const double before = world->time().time;
  Seconds(1);
  EXPECT_EQ(world->time().time, before) << "game time stands still while paused";
  Click("ResumeButton");
  EXPECT_FALSE(Shown("PauseMenu"));
  EXPECT_GT(world->time().time, before);

  Click("PauseButton");
  Click("RestartButton");
  EXPECT_EQ(Scene(), "Game");
  EXPECT_EQ(levelStarts, 2) << "a restart is a fresh start of the level";
  EXPECT_EQ(Level(), "Level3");
  // The pause had stopped the time scale; a restart that kept it would begin with a frozen level.
  EXPECT_EQ(world->time().timeScale, 1.f);

  Click("PauseButton");
  Click("LevelSelectButton");
  EXPECT_EQ(Scene(), "Title");
  EXPECT_EQ(world->time().timeScale, 1.f);
  EXPECT_TRUE(Shown("LevelSelectPanel")) << "it opens at the level select";
  EXPECT_FALSE(Shown("TitlePanel"));
  Click("BackButton");
  EXPECT_TRUE(Shown("TitlePanel"));
  Click("PlayButton");
  EXPECT_EQ(Level(), "Level3") << "Play plays the stored level";
  EXPECT_EQ(Stored(), 2) << "navigating never moves the stored index";
  EXPECT_TRUE(errors.empty()) << errors[0];
}

TEST_F(ShellTest, ALockedLevelCannotBeEntered) {
  Run(true, 1);
  Click("LevelsButton");
  // The button is on screen, so Click finds it; a locked level just does not react.
  Click("Level4");
  EXPECT_EQ(Scene(), "Title");
  EXPECT_EQ(levelStarts, 0);
  Click("Level3");
  EXPECT_EQ(Scene(), "Title") << "one past the current level is locked too";
}

TEST_F(ShellTest, AReplayOfACompletedLevelLeavesTheStoredIndexAlone) {
  Run(true, 2);
  Click("LevelsButton");
  Click("Level1");
  EXPECT_EQ(Level(), "Level1");
  // Level1 lies below the stored index 2, so this victory counts as a replay.
  Raise(GlobalEventType::Victory);
  EXPECT_EQ(Stored(), 2) << "winning a replay does not move the index";
  Seconds(1.2);
  auto* earned = world->FindObjectsOfType<CoinsEarned>()[0];
  EXPECT_GT(earned->earned(), 0) << "the level's reward reached the balance";
  EXPECT_EQ(Object("CoinsEarned")->GetComponent<UiText>()->text,
            "+" + std::to_string(earned->earned()) + " coins");
  EXPECT_TRUE(Shown("CoinsEarned"));
  Click("NextButton");
  EXPECT_EQ(Level(), "Level2") << "next after a replay is the following level, still a replay";
  // Unlike the victory screen, the defeat screen takes about 3 s to appear, hence the longer wait
  // before Retry can be clicked.
  Raise(GlobalEventType::Defeat);
  Seconds(3.2);
  Click("RetryButton");
  EXPECT_EQ(Level(), "Level2") << "a retry of a replay replays it";
  Raise(GlobalEventType::Victory);
  Seconds(1.2);
  Click("NextButton");
  EXPECT_EQ(Level(), "Level3") << "the replays end at the stored level";
  EXPECT_FALSE(LevelSession::Replaying());
  EXPECT_EQ(Stored(), 2);
  Raise(GlobalEventType::Victory);
  EXPECT_EQ(Stored(), 3) << "a victory in the stored level steps the index as always";
}

TEST_F(ShellTest, ALongLevelListSharesTheLevelSelectInsteadOfRunningOffIt) {
  const std::string level = "\"levels/Level1\", ";
  std::string list;
  for (int i = 0; i < 11; ++i) list += level;
  // Written before Run so that the new world reads it: eleven entries for Level1 and one for
  // Level2, twelve in all.
  std::ofstream(root / "data/Settings/LevelsList.json")
      << "{\"type\": \"LevelsList\", \"levels\": [" << list << "\"levels/Level2\"]}";
  Run(true, 0);
  Click("LevelsButton");
  const UiRect area = Object("Levels")->GetComponent<RectTransform>()->screenRect();
  for (int i = 1; i <= 12; ++i) {
    // Buttons are named by position in the list, not by the level they load, so the twelfth is
    // Level12 although its entry is levels/Level2.
    GameObject* b = Object("Level" + std::to_string(i));
    ASSERT_NE(b, nullptr) << i;
    const UiRect r = b->GetComponent<RectTransform>()->screenRect();
    EXPECT_GE(r.min.y, area.min.y - 0.5f) << "Level" << i << " stays inside the list";
    EXPECT_LE(r.max.y, area.max.y + 0.5f) << "Level" << i;
  }
  EXPECT_TRUE(Object("Level1")->GetComponent<UiButton>()->interactable) << "current";
  EXPECT_FALSE(Object("Level2")->GetComponent<UiButton>()->interactable) << "locked";
}

TEST_F(ShellTest, LevelsStayCompletedAfterTheIndexWrapsPastTheLast) {
  // This first run serves only to learn how many levels the data lists; the second starts in the
  // last one.
  Run(false, 0);
  const int n = int(LevelsList::Instance()->levels.size());
  ASSERT_GT(n, 1);
  Run(false, n - 1);
  EXPECT_EQ(Level(), "Level" + std::to_string(n));
  Raise(GlobalEventType::Victory);
  EXPECT_EQ(Stored(), 0);
  // The index is back at 0, which by itself would make every later level locked, so completion
  // must be remembered separately from it.
  for (int i = 1; i < n; ++i) EXPECT_EQ(LevelSession::StateOf(i), LevelSession::State::Completed) << i;
  EXPECT_EQ(LevelSession::StateOf(0), LevelSession::State::Current);
}

TEST_F(ShellTest, TheDefeatScreenWaitsForTheDeathAndOffersARetry) {
  Run(false, 0);
  Raise(GlobalEventType::Defeat);
  Seconds(1.5);
  EXPECT_FALSE(Shown("DefeatScreen")) << "the ghost's death plays out first";
  EXPECT_FALSE(Shown("PauseButton"));
  // 3.1 s after the defeat in total, just past the point where the screen appears.
  Seconds(1.6);
  EXPECT_TRUE(Shown("DefeatScreen"));
  EXPECT_TRUE(Shown("RetryButton"));
  EXPECT_FALSE(Shown("LevelsButton")) << "straight into play there is no title to go back to";
  Click("RetryButton");
  EXPECT_EQ(Level(), "Level1");
  // One start from Run and one from the retry.
  EXPECT_EQ(levelStarts, 2);
}

TEST_F(ShellTest, ThePauseSwitchesWriteTheSoundAndMusicPreferences) {
  Run(false, 0);
  Click("PauseButton");
  for (auto [toggle, key] : {std::pair{"SoundToggle", "SoundOn"}, std::pair{"MusicToggle", "MusicOn"}}) {
    GameObject* go = Object(toggle);
    ASSERT_NE(go, nullptr) << toggle;
    UiToggle* t = go->GetComponent<UiToggle>();
    EXPECT_TRUE(t->isOn) << toggle << " shows the stored switch";
    t->Click();
    // Each fallback is the opposite of the expected value, so a switch that wrote nothing would
    // fail the check instead of matching the default.
    EXPECT_EQ(Prefs::Store().GetInt(key, 1), 0) << key;
    t->Click();
    EXPECT_EQ(Prefs::Store().GetInt(key, 0), 1) << key;
  }
}

// Audio runs on real time: a hunter's laser loop would buzz on over the pause menu while he stands still.
TEST_F(ShellTest, ThePauseHoldsLoopingEffectsButNotTheMusic) {
  Run(false, 0);
  auto* laser = world->CreateObject("Laser").AddComponent<AudioSource>();
  laser->playOnAwake = false;
  // Routing through the effects group is what sets this source apart from the music, which has to
  // keep playing.
  laser->outputAudioMixerGroup = "FX";
  laser->loop = true;
  laser->SetClip(world->GetSystem<Audio>().LoadClip("sounds/laser_loop.wav"));
  laser->Play();
  Frames(2);
  SoundSystem* sound = SoundSystem::Instance();
  ASSERT_TRUE(laser->isPlaying());
  ASSERT_TRUE(sound && sound->musicSource && sound->musicSource->isPlaying());
  Click("PauseButton");
  EXPECT_FALSE(laser->isPlaying()) << "held with the game";
  EXPECT_TRUE(sound->musicSource->isPlaying());
  Click("ResumeButton");
  EXPECT_TRUE(laser->isPlaying()) << "and let go with it";
}

TEST_F(ShellTest, TheTutorialHintStaysUntilTheFirstCompletedDragAndNeverComesBack) {
  Run(false, 0);
  EXPECT_TRUE(Shown("HintBox"));
  Input& input = world->GetSystem<Input>();
  input.Push({TouchAction::Down, {540, 800}, 0});
  Seconds(0.3);
  EXPECT_TRUE(Shown("HintBox")) << "a press is not a drag";
  input.Push({TouchAction::Up, {540, 800}, 0});
  Seconds(0.3);
  EXPECT_TRUE(Shown("HintBox")) << "nor is a tap";
  // The same finger goes down again, but this time a move follows before it lifts, which makes it
  // a drag.
  input.Push({TouchAction::Down, {540, 800}, 0});
  Frames(2);
  input.Push({TouchAction::Move, {700, 1000}, 0});
  Seconds(0.5);
  EXPECT_TRUE(Shown("HintBox")) << "shown for the whole first drag";
  input.Push({TouchAction::Up, {700, 1000}, 0});
  Seconds(0.2);
  EXPECT_FALSE(Shown("HintBox"));
  // The flag is in the store on disk, so it outlasts both the retry and the new world below.
  EXPECT_EQ(Prefs::Store().GetInt("TutorialDone", 0), 1);

  Raise(GlobalEventType::Defeat);
  Seconds(3.2);
  Click("RetryButton");
  EXPECT_FALSE(Shown("HintBox")) << "a retry starts without it";
  // No index is passed, so the saved preferences are used as they stand.
  Run(true);  // the game started again
  Click("PlayButton");
  EXPECT_EQ(Scene(), "Game");
  EXPECT_FALSE(Shown("HintBox")) << "nor does a later run of the game";
}

TEST_F(ShellTest, TheDesignPanelOpensInDesignModeOrByAThreeFingerHoldNotFromTheHud) {
  Run(false, 0);
  EXPECT_EQ(Object("DesignPanelButton"), nullptr) << "no design button in the player's HUD";
  ASSERT_NE(GameDesignPanel::Instance(), nullptr);
  // The panel component exists from the start while its body is hidden, so visibility is checked
  // on the body.
  GameObject* body = GameDesignPanel::Instance()->_panel.Get();
  ASSERT_NE(body, nullptr);
  EXPECT_FALSE(body->activeInHierarchy());
  Input& input = world->GetSystem<Input>();
  for (int f = 0; f < 2; ++f) input.Push({TouchAction::Down, {300.f + 200 * f, 900}, f});
  Seconds(1.5);
  EXPECT_FALSE(body->activeInHierarchy()) << "two fingers are play";
  // The first two fingers are still down. The hold counts from this third touch: 0.5 s is too
  // short and 1.2 s is enough, while the 1.5 s with two fingers adds nothing.
  input.Push({TouchAction::Down, {700, 900}, 2});
  Seconds(0.5);
  EXPECT_FALSE(body->activeInHierarchy()) << "not before the hold is long enough";
  Seconds(0.7);
  EXPECT_TRUE(body->activeInHierarchy());

  // Builds a new world, so the panel has to be fetched again; body belonged to the old one.
  Run(false, 0, true);
  ASSERT_NE(GameDesignPanel::Instance(), nullptr);
  EXPECT_TRUE(GameDesignPanel::Instance()->_panel->activeInHierarchy())
      << "design mode opens it as play starts";
}

}  // namespace
}  // namespace haunt

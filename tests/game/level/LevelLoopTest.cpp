/*
 * Runs the cycle of levels on small data files: the stored index picks an entry of the list, the
 * loader in the gameplay scene builds it, and a result is reported and may move the index for the
 * next load. List writes the level list and opens a world on it; Load reloads the scene and
 * returns the name of the level that was built. The tests watch the stored index, that name, the
 * captured reports and the count of level starts. Objects of the scene are replaced by a reload,
 * so loaders are looked up again after each one.
 */
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneBuilder.h"
#include "engine/assets/SceneManager.h"
#include "engine/storage/Prefs.h"
#include "game/level/Analytics.h"
#include "game/level/EndGameListiner.h"
#include "game/level/EventsController.h"
#include "game/level/LevelLoader.h"
#include "game/level/LevelsList.h"
#include "tests/game/GameFixture.h"

namespace haunt {
namespace {

// Levels are bare named templates; the gameplay scene holds only the loader, and the analytics
// reporter lives across loads, as the project's systems do.
struct LevelLoopTest : GameFixture {
  std::vector<AnalyticsReport> reports;
  // List does not reset this count, so a test either compares it with an earlier value or sets it
  // to zero itself.
  int levelStarts = 0;

  void SetUp() override {
    GameFixture::SetUp();
    // File and level names differ on purpose: the list holds "levels/A", while the built level
    // answers "Alpha". D is written but stays off the default list, for the tests that add it.
    for (auto [file, name] : {std::pair{"A", "Alpha"}, {"B", "Beta"}, {"C", "Gamma"}, {"D", "Delta"}})
      WriteData(std::string("levels/") + file + ".json", std::string("{\"name\": \"") + name + "\"}");
    WriteData("scenes/Play.json",
              R"({"objects": [{"name": "Loader", "components": [{"type": "LevelLoader"}]}]})");
    List({"levels/A", "levels/B", "levels/C"});
  }
  // Rewrites the level list and opens a new world that reads it.
  void List(const std::vector<std::string>& levels) {
    std::string text = "{\"type\": \"LevelsList\", \"levels\": [";
    // The first entry gets no comma before it, and an empty vector leaves a valid empty array.
    for (size_t i = 0; i < levels.size(); ++i) text += (i ? ", \"" : "\"") + levels[i] + "\"";
    WriteData("Settings/LevelsList.json", text + "]}");
    Open();
    reports.clear();
    Analytics::OnReport().Add(this, [this](const AnalyticsReport& r) { reports.push_back(r); });
    GlobalEventsSystem::Subscribe(GlobalEventType::LevelStart, this, [this] { ++levelStarts; });
  }
  LevelsList& list() { return *LevelsList::Instance(); }
  // A missing key reads as 0, the first level, so this alone cannot tell a deleted index from a
  // stored zero.
  int stored() { return store().GetInt("CurrentLevelIndex", 0); }
  PrefStore& store() { return world->GetSystem<Prefs>().store(); }

  // Call it after List, which opens a new world, and before Load, or the report that the level
  // started is missed.
  void KeepReporter() {
    GameObject& go = world->CreateObject("Reporter");
    go.AddComponent<EventsController>();
    world->KeepAcrossLoads(go);
    Frames(1);  // it subscribes when it starts
  }
  // The name of the level the loader built, after (re)loading the gameplay scene.
  std::string Load() {
    // The frame after the load lets the loader start and build. An empty result means that there
    // is no loader or that it built nothing.
    world->GetSystem<SceneManager>().LoadScene("Play");
    Frames(1);
    LevelLoader* loader = world->FindObjectOfType<LevelLoader>();
    return loader && loader->level() ? loader->level()->name() : "";
  }
};

TEST_F(LevelLoopTest, TheIndexSetterClampsBelowAndWrapsPastTheEnd) {
  // Three levels make 0 to 2 valid. Past the end the index goes to the first level, not to a
  // remainder: 7 gives 0, though 7 modulo 3 is 1.
  for (auto [set, want] : {std::pair{-1, 0}, {0, 0}, {2, 2}, {3, 0}, {7, 0}}) {
    list().SetCurrentLevelIndex(set);
    EXPECT_EQ(stored(), want) << "set " << set;
  }
}

// The designer's steps move the stored index and reload the scene, which then builds that level; the
// last entry steps on to the first, the first stays put going back (and still reloads).
TEST_F(LevelLoopTest, NextLevelAndPreviousLevelStepTheIndexAndReload) {
  EXPECT_EQ(Load(), "Alpha");
  struct Case {
    bool next;
    int index;
    const char* level;
  };
  for (const Case& c : {Case{true, 1, "Beta"}, Case{true, 2, "Gamma"}, Case{true, 0, "Alpha"},
                        Case{false, 0, "Alpha"}, Case{true, 1, "Beta"}, Case{false, 0, "Alpha"}}) {
    SCOPED_TRACE(std::string(c.next ? "next to " : "back to ") + c.level);
    // Going back from the first level changes neither the index nor the level's name, so only the
    // count of starts can show that the scene was reloaded.
    const int starts = levelStarts;
    c.next ? list().NextLevel() : list().PreviousLevel();
    EXPECT_EQ(stored(), c.index);
    Frames(1);
    EXPECT_EQ(levelStarts, starts + 1) << "the scene was loaded again";
    const LevelLoader* loader = world->FindObjectOfType<LevelLoader>();
    ASSERT_TRUE(loader && loader->level());
    EXPECT_EQ(loader->level()->name(), c.level);
  }
}

// Design mode's reload after an edit: the list and the level are read again only once their cached
// copies are dropped, and the stored index is left as it was.
TEST_F(LevelLoopTest, EditedListAndLevelAreReadAgainOnceForgotten) {
  EXPECT_EQ(Load(), "Alpha");
  WriteData("levels/A.json", R"({"name": "Aleph"})");
  WriteData("Settings/LevelsList.json", R"({"type": "LevelsList", "levels": ["levels/A", "levels/D"]})");
  EXPECT_EQ(Load(), "Alpha") << "cached copies until they are dropped";
  EXPECT_EQ(list().levels.size(), 3u);
  // The two caches are dropped separately: the list through the asset database, the level through
  // the scene builder, both by path without the extension.
  world->GetSystem<AssetDatabase>().Forget("Settings/LevelsList");
  SceneBuilder::ForgetTemplate(*world, "levels/A");
  // The list is read again on its next use, with no scene load in between; the edited level shows
  // at the next Load.
  EXPECT_EQ(list().levels.size(), 2u);
  EXPECT_EQ(Load(), "Aleph");
  // From index 0 this steps to 1, which is "levels/D" in the edited list.
  list().NextLevel();
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(Load(), "Delta");
}

TEST_F(LevelLoopTest, AStaleIndexFallsBackToTheFirstLevel) {
  // 5 is outside a list of three: the load builds the first level and also writes 0 back to the
  // store.
  store().SetInt("CurrentLevelIndex", 5);
  EXPECT_EQ(Load(), "Alpha");
  EXPECT_EQ(stored(), 0);
  // The negative index is tried on the list itself, without loading a scene.
  store().SetInt("CurrentLevelIndex", -4);
  EXPECT_EQ(list().currentLevel(), "levels/A");
}

TEST_F(LevelLoopTest, SetCurrentLevelFindsTheFirstTemplateOfThatName) {
  // B2 carries the name Beta on its object and follows B in the list, so the search must stop at
  // index 1, not 2.
  WriteData("levels/B2.json", R"({"objects": [{"name": "Beta"}]})");
  List({"levels/A", "levels/B", "levels/B2", "levels/C"});
  for (auto [name, want] : {std::pair{"Gamma", 3}, {"Beta", 1}, {"Nope", 0}, {"beta", 0}}) {
    // Starting from 2, which no case expects, shows that an unknown name really sets the index to
    // 0 instead of leaving it. Case matters: "beta" is not found.
    list().SetCurrentLevelIndex(2);
    list().SetCurrentLevel(name);
    EXPECT_EQ(stored(), want) << name;
  }
}

TEST_F(LevelLoopTest, CheckAssertsNamesEachFaultAndStillSaysTrue) {
  struct Case {
    std::vector<std::string> levels;
    std::vector<std::string> errors;
  };
  // The messages say, in order, that no level is given, that one of the levels is not given, and
  // that levels repeat. They are compared whole, so a change of wording must be made here too.
  const std::string kEmpty = "Не указан ни один уровень в LevelsList";
  const std::string kHole = "Не указан один из уровней в LevelsList";
  const std::string kTwice = "Повторяющиеся уровни в LevelsList";
  for (const Case& c :
       {Case{{}, {kEmpty}}, Case{{"levels/A", ""}, {kHole}},
        Case{{"levels/A", "levels/B", "levels/A"}, {kTwice}}, Case{{"levels/A", "levels/B"}, {}}}) {
    List(c.levels);
    // Drops what opening the world logged, so that only the errors from CheckAsserts are compared.
    logs.clear();
    EXPECT_TRUE(list().CheckAsserts());
    std::vector<std::string> errors;
    for (auto& l : logs)
      if (l.level == LogLevel::Error) errors.push_back(l.msg);
    EXPECT_EQ(errors, c.errors);
  }
}

TEST_F(LevelLoopTest, LoadDebugLevelClampsTheNumberAndWritesItBack) {
  List({"levels/A", "levels/B", "levels/C", "levels/D"});
  Load();
  // The debug number counts from 1 and the stored index from 0: 0 is raised to 1 and stores 0, 9
  // is lowered to 4 and stores 3, 2 stays and stores 1.
  for (auto [asked, used] : {std::pair{0, 1}, {9, 4}, {2, 2}}) {
    LevelLoader* loader = world->FindObjectOfType<LevelLoader>();
    loader->debugLevel = asked;
    loader->LoadDebugLevel();
    EXPECT_EQ(loader->debugLevel, used);
    EXPECT_EQ(stored(), used - 1);
    Frames(1);
    const std::vector<std::string> names = {"Alpha", "Beta", "Gamma", "Delta"};
    EXPECT_EQ(world->FindObjectOfType<LevelLoader>()->level()->name(), names[size_t(used - 1)]);
  }
}

TEST_F(LevelLoopTest, VictoryStepsTheIndexAfterReportingAndDefeatLeavesIt) {
  KeepReporter();
  EXPECT_EQ(Load(), "Alpha");
  EXPECT_EQ(levelStarts, 1);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].report, "started");
  EXPECT_EQ(reports[0].level, "1");

  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].report, "finished");
  EXPECT_EQ(reports[1].level, "1");
  EXPECT_FALSE(reports[1].completed);
  EXPECT_EQ(stored(), 0);
  // The reload also makes room for a new result; without it the Victory below would be the second
  // result of one level and would be ignored.
  EXPECT_EQ(Load(), "Alpha") << "a defeat repeats the level";

  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_TRUE(reports.back().completed);
  EXPECT_EQ(reports.back().level, "1") << "the report carries the level just won";
  EXPECT_EQ(stored(), 1);
  EXPECT_EQ(Load(), "Beta");

  list().SetCurrentLevelIndex(2);
  EXPECT_EQ(Load(), "Gamma");
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  EXPECT_EQ(reports.back().level, "3");
  EXPECT_EQ(stored(), 0) << "after the last level the list starts again";
  EXPECT_EQ(Load(), "Alpha");

  // However many reloads came before, one defeat is reported once.
  for (int i = 0; i < 3; ++i) Load();
  // Taken after the loads, since each of them adds a "started" report of its own.
  const size_t before = reports.size();
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  EXPECT_EQ(reports.size(), before + 1);
}

// The citizen count raises Victory again for a leap after it reached zero; the level still ends
// once: the first result is the one reported and stored.
TEST_F(LevelLoopTest, OnlyTheFirstResultOfALevelIsReportedAndStepsTheIndex) {
  KeepReporter();
  EXPECT_EQ(Load(), "Alpha");
  // Removes the "started" report, leaving only results to count.
  reports.clear();
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_TRUE(reports[0].completed);
  EXPECT_EQ(stored(), 1) << "one level won, one step";
  EXPECT_EQ(Load(), "Beta");
  reports.clear();
  // The same rule in the other order: after the reload a defeat comes first, so the later victory
  // must not move the index from 1.
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].completed);
  EXPECT_EQ(stored(), 1) << "a victory after the defeat does not count";
}

TEST_F(LevelLoopTest, AnEmptyListOrEntryBuildsAndAnnouncesNothing) {
  // Two ways to have no level: a list without entries, and an entry without a path.
  for (const auto& levels : {std::vector<std::string>{}, std::vector<std::string>{""}}) {
    List(levels);
    KeepReporter();
    levelStarts = 0;
    EXPECT_EQ(Load(), "");
    EXPECT_EQ(levelStarts, 0);
    EXPECT_TRUE(reports.empty());
    GlobalEventsSystem::Invoke(GlobalEventType::Victory);
    EXPECT_TRUE(reports.empty()) << "the loader did not subscribe";
  }
}

TEST_F(LevelLoopTest, ResetProgressDeletesEveryStoredKeyAndReloads) {
  store().SetInt("CurrentLevelIndex", 2);
  // Keys that have nothing to do with levels are stored too, to show that the reset is not limited
  // to the index.
  store().SetInt("Resource_Coins", 40);
  store().SetInt("SoundOn", 0);
  EXPECT_EQ(Load(), "Gamma");
  world->FindObjectOfType<LevelLoader>()->ResetProgress();
  Frames(1);
  // Checked after the reload, so starting the first level must not have written a key either.
  EXPECT_TRUE(store().Keys().empty());
  EXPECT_EQ(world->FindObjectOfType<LevelLoader>()->level()->name(), "Alpha");
}

TEST_F(LevelLoopTest, TheEndGameListenerRestoresNormalSpeedAndFiresItsHooks) {
  world->time().timeScale = 0.2f;
  GameObject& go = world->CreateObject("Results");
  auto* l = go.AddComponent<EndGameListiner>();
  // Holds as soon as the component is added; no frame has run yet.
  EXPECT_FLOAT_EQ(world->time().timeScale, 1.f);
  int won = 0, lost = 0;
  l->OnVictory.listeners.Add(this, [&] { ++won; });
  l->OnDefeat.listeners.Add(this, [&] { ++lost; });
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  GlobalEventsSystem::Invoke(GlobalEventType::Defeat);
  // Unlike the loader, the listener does not stop at the first result: both defeats after the
  // victory reach their hook.
  EXPECT_EQ(won, 1);
  EXPECT_EQ(lost, 2);
  world->DestroyNow(&go);
  GlobalEventsSystem::Invoke(GlobalEventType::Victory);  // unsubscribed: nothing runs on freed memory
  EXPECT_EQ(won, 1);
}

}  // namespace
}  // namespace haunt

/*
 * Runs the game's start-up from the first scene to the game scene and checks order, timing,
 * progress and failures. Data writes the scenes and settings, Boot opens a world and loads the
 * first scene, and Frames lets Loading lead to Initialization and then to Game. Boot records scene
 * activations with their times, a probe beside the progressor records the bar, and the log shows
 * which systems came up. Data must come before Boot. The last tests drive the progressor and the
 * loading screen alone.
 */
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/SceneManager.h"
#include "engine/loop/Waits.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/framework/DebugSystem.h"
#include "game/framework/GameStartPoint.h"
#include "game/framework/InitializationSequence.h"
#include "game/framework/LoadingSceneProgressTarget.h"
#include "game/framework/LoadingSceneProgressor.h"
#include "game/framework/PlayModeController.h"
#include "game/services/GlobalEventsSystem.h"
#include "tests/game/framework/FrameworkFixture.h"

namespace haunt {

// Minimal service systems under the real names: each takes a frame to come up, as real ones may.
#define HAUNT_STAND_IN(Name)                          \
  struct Name : PlinthSystem<Name> {                  \
    HAUNT_TYPE(Name, PlinthSystem<Name>)              \
   public:                                            \
    Task<void> InitializeAsync() override {           \
      co_await NextFrame();                           \
      co_await PlinthSystem<Name>::InitializeAsync(); \
    }                                                 \
  };                                                  \
  HAUNT_REGISTER(Name) {}

namespace standin {
// The namespace keeps these C++ types apart from others of the same name, while the scene JSON
// still finds them by the plain name. DebugSystem and GlobalEventsSystem are not replaced.
HAUNT_STAND_IN(ResourcesSystem)
HAUNT_STAND_IN(SoundSystem)
HAUNT_STAND_IN(RewardsSystem)
HAUNT_STAND_IN(ProgressSystem)
}  // namespace standin

// Sits next to the progressor in the initialization scene and records every value it is set to.
struct ProgressProbe : Component {
  HAUNT_TYPE(ProgressProbe, Component)
 public:
  // fullAt is the world time at which the bar first stood at 1, or -1 if it never did.
  struct Record {
    std::vector<float> seen;
    double fullAt = -1;
  };
  // Kept with the world and not in the component, so tests can read it without a pointer to the
  // probe, and each new world starts with an empty record.
  static Record& Get() { return World::Current().Statics<Record>(); }
  static const std::vector<float>& Seen() { return Get().seen; }
  static double FullAt() { return Get().fullAt; }
  void OnCreate() override {
    // The result of GetComponent is used unchecked, so the probe needs a progressor on its own
    // object; the scene lists it ahead of the probe.
    GetComponent<LoadingSceneProgressor>()->OnProgressChanged.Add(this, [this](float v) {
      Get().seen.push_back(v);
      // Only the first arrival at 1 counts, so later sets do not move the time.
      if (v == 1.f && Get().fullAt < 0) Get().fullAt = world().time().time;
    });
  }
};
HAUNT_REGISTER(ProgressProbe) {}

namespace {

// The order counts twice: Data writes the systems into the scene in it, and the cold start expects
// them to report in it.
const char* const kSystems[] = {"DebugSystem",        "ResourcesSystem", "SoundSystem",
                                "GlobalEventsSystem", "RewardsSystem",   "ProgressSystem"};

// A file that cannot be opened gives an empty string, with no error here.
std::string Shipped(const std::string& path) {
  std::ifstream in(std::string(HAUNT_SOURCE_DIR) + "/data/" + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Compared with the whole logged line, so it has to match the message character for character.
std::string StartupError(const std::string& system) {
  return system +
         " - Выключены необходимые модули для запуска данной системы. Подробнее о связях систем в "
         "документации на "
         "сайте или в комментарии в инспекторе объекта Plinth.";
}

std::string PlinthLine(const std::string& system) {
  return "[Plinth] " + system + " - System Initialized...";
}

}  // namespace

// The shipped loading scene, scene settings and game scene over an initialization scene of stand-ins.
struct StartupTest : FrameworkFixture {
  std::vector<std::pair<std::string, double>> activations;

  // A name mapped to true in disabled switches that system off. The map is a copy, because looking
  // up an unlisted name inserts it with false.
  void Data(std::map<std::string, bool> disabled = {}, const std::string& scenesFields = "") {
    DebugSettingsJson();
    std::string settings = Shipped("Settings/ScenesSettings.json");
    // Puts the extra members before the last closing brace, so with "a": 1 the text ends in ,"a":
    // 1}.
    if (!scenesFields.empty()) settings.replace(settings.rfind('}'), 1, "," + scenesFields + "}");
    WriteData("Settings/ScenesSettings.json", settings);
    WriteData("scenes/Loading.json", Shipped("scenes/Loading.json"));
    // The spine's own gameplay scene: only what start-up deals with, not the game's content.
    WriteData("scenes/Game.json", R"({"objects": [
      {"name": "PlayModeController", "components": [{"type": "PlayModeController", "GetBackHere": true}]}]})");
    std::string systems;
    for (const char* name : kSystems) {
      // Only the component is disabled; its object stays active.
      systems += std::string(R"(,{"name": ")") + name + R"(", "components": [{"type": ")" + name +
                 R"(", "enabled": )" + (disabled[name] ? "false" : "true") + "}]";
      // The ids are what the sequence's refs below point to. The objects begin inactive, so if one
      // is on later, start-up switched it on.
      if (std::string(name) == "SoundSystem")
        systems += R"(, "children": [{"id": "fx", "name": "FXSource", "active": false},
                                     {"id": "combo", "name": "comboSource", "active": false},
                                     {"id": "music", "name": "musicSource", "active": false}])";
      systems += "}";
    }
    // The project object and the start point are inactive as well and wait for the sequence that
    // refers to them.
    WriteData("scenes/Initialization.json", R"({"objects": [
      {"name": "LoadingSceneProgressor", "components": [{"type": "LoadingSceneProgressor", "AutoInitializeOnStart": false},
                                                         {"type": "ProgressProbe"}]})" +
                                                systems + R"(,
      {"name": "InitializationSequence", "components": [{"type": "InitializationSequence",
        "FXSource": {"ref": "fx"}, "comboSource": {"ref": "combo"}, "musicSource": {"ref": "music"},
        "projectSystems": {"ref": "project"}, "gameStartPoint": {"ref": "start", "component": "GameStartPoint"}}]},
      {"id": "project", "name": "projectSystems", "active": false},
      {"id": "start", "name": "GameStartPoint", "active": false, "components": [{"type": "GameStartPoint"}]}]})");
  }

  double barFullAt() const { return ProgressProbe::FullAt(); }

  SceneManager& scenes() { return world->GetSystem<SceneManager>(); }

  void Boot(const std::string& firstScene = "Loading") {
    Open();
    // Added before the first load, so the first scene's activation is recorded too.
    scenes().onSceneEvent.Add(this, [this](const std::string& op, const std::string& name, LoadSceneMode) {
      if (op == "activate") activations.emplace_back(name, world->time().time);
    });
    ASSERT_TRUE(scenes().LoadScene(firstScene));
  }

  // The earliest activation counts when a scene opens more than once; -1 means it never opened.
  double ActivatedAt(const std::string& name) const {
    for (auto& [n, t] : activations)
      if (n == name) return t;
    return -1;
  }
  std::vector<std::string> PlinthLines() const {
    std::vector<std::string> out;
    for (auto& l : Lines(LogLevel::Info))
      if (l.rfind("[Plinth] ", 0) == 0) out.push_back(l);
    return out;
  }
  // The distinct values in the order they were first set.
  std::vector<float> Steps() const {
    // Only neighbouring repeats are merged: 0.5, 0.5, 1, 0.5 gives 0.5, 1, 0.5.
    std::vector<float> out;
    for (float v : ProgressProbe::Seen())
      if (out.empty() || out.back() != v) out.push_back(v);
    return out;
  }
  std::vector<std::string> LoadedScenes() const {
    std::vector<std::string> out;
    for (Scene* s : world->scenes()) out.push_back(s->name());
    return out;
  }
};

TEST_F(StartupTest, ColdStartBringsUpEverySystemAndOpensTheFirstScene) {
  Data();
  Boot();
  // 120 frames of 0.02 s are 2.4 s of world time.
  Frames(120);

  // 0.25 s, then the frames an asynchronous load takes.
  EXPECT_GE(ActivatedAt("Initialization"), 0.25);
  // One frame more than the load itself is allowed, and 1e-6 takes up the rounding of the summed
  // steps.
  EXPECT_LE(ActivatedAt("Initialization"), 0.25 + 0.02 * (SceneManager::kLoadFrames + 1) + 1e-6);
  std::vector<std::string> expected;
  for (const char* s : kSystems) expected.push_back(PlinthLine(s));
  EXPECT_EQ(PlinthLines(), expected);

  const float step = InitializationSequence::PROGRESS_STEP_PLINTH_COMPONENT;
  // A system's step is 1/24, the share the failure test below counts with. Six of them reach 0.25,
  // and from there the bar goes on in thirds.
  const std::vector<float> want = {step,     2 * step, 3 * step, 4 * step, 5 * step,
                                   6 * step, 1.f / 3,  2.f / 3,  1};
  const std::vector<float> got = Steps();
  // A wrong count stops the test here, before got is indexed with want's length.
  ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-5) << i;

  ASSERT_GT(barFullAt(), 0);
  const double gameAt = ActivatedAt("Game");
  // The full bar has to stay for at least 0.1 s before the game opens; the upper limit leaves room
  // for one more frame.
  EXPECT_GE(gameAt - barFullAt(), 0.1 - 1e-6);
  EXPECT_LE(gameAt - barFullAt(), 0.1 + 0.03);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Game"}));
  EXPECT_TRUE(GameStartPoint::IsInitialized());

  // Systems, project objects and the audio objects survive the single load; the screen faded away.
  for (const char* s : kSystems) EXPECT_NE(PlinthSystemBase::Find(s), nullptr) << s;
  for (const char* name : {"FXSource", "comboSource", "musicSource", "projectSystems"})
    EXPECT_NE(world->FindObject(name), nullptr) << name;
  // The screen switched itself off after fading, so it is found only with true, which includes
  // inactive objects.
  auto screens = world->FindObjectsOfType<LoadingSceneProgressTarget>(true);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_FALSE(screens[0]->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(screens[0]->GetComponent<CanvasGroup>()->alpha(), 0);
  EXPECT_FLOAT_EQ(screens[0]->Progress(), 1);
  // The message is evaluated only on failure, when there is an element 0 to print.
  EXPECT_TRUE(Lines(LogLevel::Error).empty()) << Lines(LogLevel::Error)[0];
}

TEST_F(StartupTest, DisabledPrerequisiteEndsStartUpOnTheLoadingScreen) {
  struct Case {
    std::map<std::string, bool> disabled;
    std::string failing;
    std::vector<std::string> initialized;
  };
  // The failing system need not be the next in line. Without ResourcesSystem, two more come up
  // before RewardsSystem fails, so the bar ends at 3/24 = 0.125. Without DebugSystem the first one
  // tried fails and the bar stays at 0. Without GlobalEventsSystem four succeed and ProgressSystem
  // fails at 4/24.
  const Case cases[] = {
      {{{"ResourcesSystem", true}}, "RewardsSystem", {"DebugSystem", "SoundSystem", "GlobalEventsSystem"}},
      {{{"DebugSystem", true}}, "ResourcesSystem", {}},
      {{{"GlobalEventsSystem", true}},
       "ProgressSystem",
       {"DebugSystem", "ResourcesSystem", "SoundSystem", "RewardsSystem"}},
  };
  for (auto& c : cases) {
    // Both lists live in the fixture and outlast the world that Boot replaces, so the previous
    // case must be cleared out.
    logs.clear();
    activations.clear();
    Data(c.disabled);
    Boot();
    Frames(120);
    EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{StartupError(c.failing)}) << c.failing;
    std::vector<std::string> expected;
    for (auto& s : c.initialized) expected.push_back(PlinthLine(s));
    EXPECT_EQ(PlinthLines(), expected) << c.failing;
    // A disabled system adds no step; only those that came up count.
    EXPECT_NEAR(LoadingSceneProgressor::Instance()->GetProgress(), c.initialized.size() / 24.f, 1e-6)
        << c.failing;
    EXPECT_EQ(ActivatedAt("Game"), -1) << c.failing;
    EXPECT_FALSE(GameStartPoint::IsInitialized()) << c.failing;
    auto* screen = world->FindObjectOfType<LoadingSceneProgressTarget>();
    ASSERT_NE(screen, nullptr) << c.failing;  // still showing
  }
}

TEST_F(StartupTest, AllSystemsOffStillReachesTheFirstScene) {
  std::map<std::string, bool> off;
  // With every system off, none is left to miss a prerequisite, so start-up is not stopped as in
  // the cases above.
  for (const char* s : kSystems) off[s] = true;
  Data(off);
  Boot();
  Frames(120);
  EXPECT_TRUE(PlinthLines().empty());
  const std::vector<float> got = Steps();
  ASSERT_GE(got.size(), 2u);
  EXPECT_NEAR(got[0], 1.f / 3, 1e-6);  // straight from the starting 0
  EXPECT_NEAR(got[1], 2.f / 3, 1e-6);
  EXPECT_NE(ActivatedAt("Game"), -1);
  // The sound system was skipped: its audio objects stay off.
  for (const char* name : {"FXSource", "comboSource", "musicSource"}) {
    // The search goes through inactive objects too, because the expected state is switched off.
    // Null is accepted as well: the object may have gone with its scene.
    GameObject* go = nullptr;
    for (GameObject* o : world->AllObjects(true))
      if (o->name() == name) go = o;
    EXPECT_TRUE(go == nullptr || !go->activeSelf()) << name;
  }
}

TEST_F(StartupTest, NoProgressorFailsAtTheFirstProgressUpdate) {
  Data();
  std::ifstream in(root / "scenes/Initialization.json");
  std::string scene(std::istreambuf_iterator<char>(in), {});
  const std::string progressor = R"({"type": "LoadingSceneProgressor", "AutoInitializeOnStart": false},
                                                         {"type": "ProgressProbe"})";
  // The text must equal what Data wrote, line break and spaces included. Otherwise the replacement
  // below would have nothing to cut.
  ASSERT_NE(scene.find(progressor), std::string::npos);
  // Leaves an empty component list, so the scene is still valid JSON and the object itself still
  // loads.
  scene.replace(scene.find(progressor), progressor.size(), "");
  WriteData("scenes/Initialization.json", scene);
  Boot();  // the loading screen is there to be subscribed
  Frames(120);
  // The debug log comes up; the progress step after it fails and ends the start-up.
  EXPECT_EQ(PlinthLines(), std::vector<std::string>{PlinthLine("DebugSystem")});
  EXPECT_EQ(Lines(LogLevel::Error).size(), 1u);
  EXPECT_EQ(ActivatedAt("Game"), -1);
  EXPECT_FALSE(GameStartPoint::IsInitialized());
}

TEST_F(StartupTest, DisablingTheSequenceStopsTheFinishBeforeTheSceneStarts) {
  Data();
  Boot();
  // Steps one frame at a time to stop right after the start point reports itself initialized,
  // while the sequence still has the bar to finish.
  for (int i = 0; i < 120 && !GameStartPoint::IsInitialized(); ++i) Frames(1);
  ASSERT_TRUE(GameStartPoint::IsInitialized());
  world->FindObjectOfType<InitializationSequence>()->SetEnabled(false);
  Frames(120);
  EXPECT_EQ(ActivatedAt("Game"), -1);
  // fullAt is still -1, so the bar never reached 1 either.
  EXPECT_LT(barFullAt(), 0);
}

TEST_F(StartupTest, NoAutoStartHoldsTheBarAtTwoThirds) {
  Data({}, R"("autoStartLoading": false)");
  Boot();
  // The same 2.4 s in which the cold start opens the game, so a scene that is still closed is held
  // by the setting and not by lack of time.
  Frames(120);
  EXPECT_EQ(ActivatedAt("Game"), -1);
  EXPECT_NEAR(LoadingSceneProgressor::Instance()->GetProgress(), 2.f / 3, 1e-6);
  EXPECT_TRUE(GameStartPoint::IsInitialized());
}

TEST_F(StartupTest, OpeningAGameplaySceneForwardsAndComesBack) {
  for (bool getBackHere : {true, false}) {
    activations.clear();
    Data();
    // Written after Data, whose version of this scene sets GetBackHere.
    if (!getBackHere)
      WriteData(
          "scenes/Game.json",
          R"({"objects": [{"name": "PlayModeController", "components": [{"type": "PlayModeController"}]}]})");
    Boot("Game");
    // No frame has been stepped yet: the controller set up the forwarding while Boot was loading
    // the scene.
    EXPECT_TRUE(PlayModeController::IsForwardingToInitialization());
    EXPECT_EQ(PlayModeController::GetBackToSceneName(), getBackHere ? "Game" : "");
    EXPECT_FALSE(world->FindObject("PlayModeController"));  // switched off at once
    Frames(120);

    EXPECT_FALSE(PlayModeController::IsForwardingToInitialization());
    EXPECT_TRUE(PlayModeController::GetBackToSceneName().empty());
    EXPECT_TRUE(GameStartPoint::IsInitialized());
    ASSERT_GE(activations.size(), 3u);
    // Entry 0 is the gameplay scene that Boot opened itself; the controller then went straight to
    // Initialization.
    EXPECT_EQ(activations[1].first, "Initialization");
    EXPECT_EQ(activations.back().first, "Game");
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"Game"}));
    EXPECT_NE(world->FindObject("PlayModeController"), nullptr);  // the second time it stays
    // Compares two truths. With getBackHere the bar never fills, so fullAt is -1 and both are
    // true; without it the bar fills and both are false.
    EXPECT_EQ(barFullAt() < 0, getBackHere) << "going back skips the bar";
  }
}

TEST_F(StartupTest, SecondStartPointOnlyLoadsTheFirstScene) {
  Data();
  Boot();
  Frames(120);
  ASSERT_TRUE(GameStartPoint::IsInitialized());
  const size_t before = activations.size();
  GameObject& again = world->CreateObject("Again");
  auto* start = again.AddComponent<GameStartPoint>();
  // One frame gives the new start point time to begin its load.
  Frames(1);
  ASSERT_TRUE(start->LoadingSceneOperation());
  EXPECT_FALSE(start->LoadingSceneOperation()->allowSceneActivation);
  Frames(10);
  EXPECT_EQ(activations.size(), before);      // held back until StartScene
  EXPECT_EQ(start->ProgressLoading(), 0.9f);  // exactly: the sequence compares against it
  // Lets the held scene activate, and the next frame carries it out: exactly one more entry than
  // before.
  start->StartScene();
  Frames(1);
  EXPECT_EQ(activations.size(), before + 1);
}

using LoadingScreenTest = FrameworkFixture;

TEST_F(LoadingScreenTest, ProgressorClampsAndReportsEverySet) {
  World& w = Open();
  auto* p = w.CreateObject("P").AddComponent<LoadingSceneProgressor>();
  std::vector<float> seen;
  p->OnProgressChanged.Add(this, [&](float v) { seen.push_back(v); });
  p->SetProgress(0.5f);
  p->SetProgress(0.5f);
  p->AddProgress(0.75f);
  p->SetProgress(-2);
  // The repeated 0.5 is reported twice, 0.5 + 0.75 = 1.25 is cut to 1, and -2 is raised to 0.
  EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.5f, 1.f, 0.f}));
  w.DestroyNow(&p->gameObject());
  // Read before another frame is stepped, since destroyed objects are freed at the end of a frame.
  EXPECT_TRUE(p->OnProgressChanged.empty());
}

TEST_F(LoadingScreenTest, OnlyExactlyOneStartsTheFade) {
  World& w = Open();
  // Unplaced, so the group and the target are both on the object before it starts.
  GameObject& go = w.CreateObjectUnplaced("Screen", w.CreateScene("Loading"));
  auto* group = go.AddComponent<CanvasGroup>();
  auto* target = go.AddComponent<LoadingSceneProgressTarget>();
  w.Place(go);
  // Almost full is not full: 20 frames are 0.4 s, longer than the whole fade, and alpha stays at
  // 1.
  target->SetProgress(0.9999f);
  Frames(20);
  EXPECT_FLOAT_EQ(group->alpha(), 1);
  EXPECT_FLOAT_EQ(target->Progress(), 0.9999f);
  target->SetProgress(1.0f);
  Frames(6);  // 0.12 s of 0.25
  // 0.12 of 0.25 s is 48 percent, so alpha should be near one half; the wide limits leave room for
  // a frame more or less.
  EXPECT_GT(group->alpha(), 0.3f);
  EXPECT_LT(group->alpha(), 0.7f);
  EXPECT_TRUE(go.activeSelf());
  // 14 frames in all are 0.28 s, just past the end of the fade, where the screen also switches
  // itself off.
  Frames(8);
  EXPECT_FLOAT_EQ(group->alpha(), 0);
  EXPECT_FALSE(go.activeSelf());
}

}  // namespace haunt
